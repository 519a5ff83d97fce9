/*
 * Common ground for tests that talk to the remote log listener over loopback. RemoteTest puts a
 * free port and the key into the settings, StartAndConnect then starts the listener and connects
 * the fixture's requester, and Post sends over that connection. RawRequest and RawExchange go
 * around the requester with hand-written HTTP, for checks on the exact bytes. LogCollector records
 * engine messages under a mutex, so that tests can count them afterwards.
 */
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteListenerManager.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "ClassifiedConsole/Runtime/Remote/RemoteRequestor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/net/NetTestSupport.h"
#include "platform/net/Socket.h"
#include "platform/tasks/Task.h"
#include "support/ConsoleFixture.h"
#include "support/FramePump.h"

namespace remote_test {

// The settings, the requester and the default of RawRequest all take this one value; a request
// whose key differs from the settings is refused.
inline constexpr const char* Key = "test-key-0123456789";
inline constexpr const char* JsonContentType = "application/json; charset = utf-8";

using lunvar::test::Await;
using lunvar::test::RunUntilDone;
using nettest::FreePort;
using nettest::Loopback;

// A status of 0 means that the bytes did not start like an HTTP/1.x answer or had no blank line
// after the headers.
struct RawAnswer {
    int status = 0;
    std::string head;
    std::string body;

    // The value of a header, empty when absent (names compared as sent).
    std::string Header(const std::string& name) const {
        // Starting the match at a line break keeps a name from matching the tail of a longer one,
        // so "Length" does not find "Content-Length".
        const auto at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        // The 4 covers the line break before the name and the ": " after it.
        const auto start = at + name.size() + 4;
        return head.substr(start, head.find("\r\n", start) - start);
    }
};

// Sends raw request bytes to 127.0.0.1:port from a helper thread while the main thread runs frames, and
// reads the answer until the peer closes.
inline RawAnswer RawExchange(int port, std::string bytes) {
    auto exchange = nettest::RawExchange(port, std::move(bytes));
    // Polling with a zero wait lets frames go on; calling get() at once would block the main
    // thread until the answer came.
    if (!lunvar::test::PumpUntil(
            [&] { return exchange.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
        throw std::runtime_error("no answer");
    const std::string raw = exchange.get();
    RawAnswer answer;
    const auto headEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos) return answer;
    // In "HTTP/1.1 401 ..." the version takes eight characters and a space follows, so the three
    // digits start at index 9.
    answer.status = std::stoi(raw.substr(9, 3));
    // Keeps the line break of the last header, which Header needs to find the end of that value.
    // The body starts after all four characters.
    answer.head = raw.substr(0, headEnd + 2);
    answer.body = raw.substr(headEnd + 4);
    return answer;
}

// A request with "Connection: close" and, when given, the bearer key.
inline std::string RawRequest(const std::string& method, const std::string& target,
                              const std::string& body = {}, const std::string& key = Key) {
    // "Connection: close" makes the peer hang up after its answer, which is what ends the reading
    // in RawExchange.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!key.empty()) request += "Authorization: Bearer " + key + "\r\n";
    // POST and PUT state their length even when the body is empty, as "Content-Length: 0".
    if (method == "POST" || method == "PUT" || !body.empty())
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return request + "\r\n" + body;
}

// Every engine log message, as "<kind>|<message>|<stack>".
class LogCollector {
public:
    LogCollector() {
        _subscription = engine::EngineLog::SubscribeThreaded(
            [this](const std::string& message, const std::string& stack, engine::LogKind type) {
                const std::lock_guard lock(_mutex);
                _entries.push_back(std::string(engine::ToString(type)) + "|" + message + "|" + stack);
            });
    }
    // Gives a copy, so Count and AnyContains walk a snapshot without holding the lock while new
    // messages arrive.
    std::vector<std::string> Entries() const {
        const std::lock_guard lock(_mutex);
        return _entries;
    }
    // Entries of that kind whose message contains the text.
    int Count(engine::LogKind type, const std::string& text) const {
        const std::string prefix = std::string(engine::ToString(type)) + "|";
        int n = 0;
        for (const auto& e : Entries()) {
            // The message is taken to end at the next bar, so text found only in the stack does
            // not count.
            const auto messageEnd = e.find('|', prefix.size());
            if (e.rfind(prefix, 0) == 0 &&
                e.substr(prefix.size(), messageEnd - prefix.size()).find(text) != std::string::npos)
                ++n;
        }
        return n;
    }
    // Unlike Count, this also searches the kind and the stack.
    bool AnyContains(const std::string& text) const {
        for (const auto& e : Entries()) {
            if (e.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _entries;
    // Declared last and so destroyed first, before the mutex and the entries its callback uses.
    engine::LogSubscription _subscription;
};

// A booted engine with fresh console state whose settings listen on a free loopback port with a key.
class RemoteTest : public lunvar::test::ConsoleTest {
protected:
    void SetUp() override {
        // The base has to run first, as the settings changed below come from it.
        ConsoleTest::SetUp();
        settings->remoteProbeAddress = "127.0.0.1";
        settings->remoteAccessKey = Key;
        port = FreePort();
        settings->port(port);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    std::string Prefix() const { return "http://" + Address() + "/"; }

    // Starts the listener and connects a requester carrying the key.
    void StartAndConnect() {
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
        requestor.accessKey(Key);
        ASSERT_TRUE(Await(requestor.TryConnect<CDebugRemoteListener>(Address())));
    }

    // Passes true, so a failed request throws here instead of coming back as text.
    std::string Post(const std::string& body) { return Await(requestor.PostAsync(body, true)); }

    // Declared before the requester, so it is built earlier, destroyed later and covers the
    // requester's whole life.
    LogCollector log;
    int port = 0;
    RemoteRequestor requestor;
};

}  // namespace remote_test
