#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace lunvar::test {

// What the host does wrong on a request for one path.
enum class Fault {
    None,
    Status500,      // answers 500 with a short text
    ResetMidBody,   // announces the whole length, sends cutAt bytes, then closes the connection
    StallBody,      // announces the whole length, sends cutAt bytes, then nothing until the host stops
    WrongSize,      // a well-formed answer holding only the first half of the file
    WrongContent,   // the right length, one byte changed
    IgnoreRange,    // answers 200 with the whole file whatever the Range header says
    WrongRange,     // answers a Range request with 206 and the whole file ("bytes 0-<last>/<size>")
    OversizedBody,  // 200 with a body (chunked, no length) that does not end before the client stops it
    HugeHeaders,    // 200 with the file, after a megabyte of headers
};

// One request the host received, and what it sent back.
struct FaultRequest {
    std::string range;      // the Range header, empty when there was none
    int status = 0;         // the status it answered with
    int64_t bodyBytes = 0;  // body bytes it sent (counted as the socket accepted them)
    Fault fault = Fault::None;
};

// A test host (cpp-httplib on 127.0.0.1, a free port) that serves files from memory and does what a
// faulty or hostile host does, per path and for a number of requests. Serves Range requests as a static
// host does (206 with Content-Range) unless told otherwise. Counts the requests per path and the most
// that were in progress at once. Thread-safe; the destructor stops it (stalled answers end).
class FaultHost {
public:
    FaultHost();
    ~FaultHost();
    FaultHost(const FaultHost&) = delete;
    FaultHost& operator=(const FaultHost&) = delete;

    void AddFile(const std::string& name, std::string bytes);
    // The next `times` requests for name get the fault (times < 0: every request).
    void SetFault(const std::string& name, Fault fault, int times = 1, std::size_t cutAt = 0);
    // Every answer waits this long first, so that transfers overlap and concurrency shows.
    void SetDelay(std::chrono::milliseconds delay);

    int port() const { return _port; }
    std::string Url(std::string_view name) const;

    int RequestCount(const std::string& name) const;
    std::vector<FaultRequest> Requests(const std::string& name) const;
    // The most requests held at once in the answer delay (from arrival until the delay ends) so far. The
    // delay, not the whole answer, is the window: a client may start its next request as soon as it has a
    // body, before this host has seen the end of that answer.
    int MaxConcurrent() const;
    // Answers still being written (a stalled or reset one counts until it ends).
    int Active() const;

private:
    struct Plan {
        Fault fault = Fault::None;
        int times = 0;
        std::size_t cutAt = 0;
    };
    struct Served;

    void Handle(const std::string& name, const std::string& range, void* response);
    void Finished();
    bool WaitStopped(std::chrono::milliseconds limit);

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;

    mutable std::mutex _mutex;
    std::condition_variable _stoppedSignal;
    bool _stopped = false;
    std::map<std::string, std::shared_ptr<const std::string>> _files;
    std::map<std::string, Plan> _plans;
    std::map<std::string, std::vector<FaultRequest>> _requests;
    std::chrono::milliseconds _delay{0};
    int _active = 0;
    int _waiting = 0;
    int _maxActive = 0;
};

}  // namespace lunvar::test
