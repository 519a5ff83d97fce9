/*
 * Serves in-memory files over HTTP and spoils chosen answers on purpose. Handle runs on the
 * server's worker threads: it takes the file and the planned fault under the mutex, waits out the
 * delay, then either answers with a short text or installs a provider that sends the body in
 * pieces. Each piece updates the request's entry, which tests read through the same mutex. A stop
 * flag with its condition variable ends the waits, so that the destructor can join.
 */
#include "support/FaultHost.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>

namespace lunvar::test {

namespace {

constexpr std::size_t kPiece = 16 * 1024;
constexpr const char* kType = "application/octet-stream";

}  // namespace

// What one answer has sent so far; shared by its content provider and its releaser.
struct FaultHost::Served {
    // An index stays right when later requests for the same name make the list reallocate; a
    // pointer would not.
    std::size_t index = 0;  // into _requests[name]
    std::string name;
    int64_t sent = 0;
};

FaultHost::FaultHost() : _server(std::make_unique<httplib::Server>()) {
    // Enough threads that the client, not the host, limits how many transfers run at once.
    _server->new_task_queue = [] { return new httplib::ThreadPool(64); };
    _server->set_keep_alive_max_count(100000);
    _server->Get(R"(/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request.matches[1], request.get_header_value("Range"), &response);
    });
    // Binding comes before the thread starts, so the port is known when the constructor returns.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("the fault host cannot bind 127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost, and the destructor would wait for ever.
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FaultHost::~FaultHost() {
    {
        // The flag is set under the mutex so that a waiter cannot miss it between its check and
        // its sleep. Waiters are woken before the server stops, because a stalled answer would
        // otherwise hold a worker thread and delay the join.
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    _stoppedSignal.notify_all();
    _server->stop();
    if (_thread.joinable()) _thread.join();
}

void FaultHost::AddFile(const std::string& name, std::string bytes) {
    std::lock_guard lock(_mutex);
    // Answers under way share the old bytes, so replacing a file does not disturb them.
    _files[name] = std::make_shared<const std::string>(std::move(bytes));
}

void FaultHost::SetFault(const std::string& name, Fault fault, int times, std::size_t cutAt) {
    std::lock_guard lock(_mutex);
    _plans[name] = Plan{fault, times, cutAt};
}

void FaultHost::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _delay = delay;
}

std::string FaultHost::Url(std::string_view name) const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/" + std::string(name);
}

int FaultHost::RequestCount(const std::string& name) const {
    std::lock_guard lock(_mutex);
    const auto it = _requests.find(name);
    return it == _requests.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<FaultRequest> FaultHost::Requests(const std::string& name) const {
    std::lock_guard lock(_mutex);
    const auto it = _requests.find(name);
    return it == _requests.end() ? std::vector<FaultRequest>{} : it->second;
}

int FaultHost::MaxConcurrent() const {
    std::lock_guard lock(_mutex);
    return _maxActive;
}

int FaultHost::Active() const {
    std::lock_guard lock(_mutex);
    return _active;
}

void FaultHost::Finished() {
    std::lock_guard lock(_mutex);
    --_active;
}

// True when the host is stopping, false when the limit ran out first. A zero limit makes it a
// check that does not wait for the signal.
bool FaultHost::WaitStopped(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    return _stoppedSignal.wait_for(lock, limit, [this] { return _stopped; });
}

void FaultHost::Handle(const std::string& name, const std::string& range, void* responseAddress) {
    auto& response = *static_cast<httplib::Response*>(responseAddress);
    std::shared_ptr<const std::string> file;
    Plan plan;
    auto served = std::make_shared<Served>();
    std::chrono::milliseconds delay{};
    {
        std::lock_guard lock(_mutex);
        if (const auto it = _files.find(name); it != _files.end()) file = it->second;
        // A plan with times 1 drops to 0 on its first request and the next one is served normally;
        // a negative count is left as it is and never runs out.
        if (auto it = _plans.find(name); it != _plans.end() && it->second.times != 0) {
            plan = it->second;
            if (it->second.times > 0) --it->second.times;
        }
        auto& list = _requests[name];
        served->index = list.size();
        served->name = name;
        list.push_back(FaultRequest{range, 0, 0, plan.fault});
        ++_active;
        // The peak follows _waiting, not _active: two requests that overlap in the delay raise it
        // to 2, while an answer still sending its body does not add to it.
        _maxActive = std::max(_maxActive, ++_waiting);
        delay = _delay;
    }
    // Waits on the stop signal rather than sleeping, so stopping the host cuts the delay short.
    if (delay.count() > 0) WaitStopped(delay);
    {
        std::lock_guard lock(_mutex);
        --_waiting;
    }

    auto record = [this, served](int status) {
        std::lock_guard lock(_mutex);
        _requests[served->name][served->index].status = status;
    };
    auto count = [this, served](std::size_t n) {
        std::lock_guard lock(_mutex);
        served->sent += static_cast<int64_t>(n);
        _requests[served->name][served->index].bodyBytes = served->sent;
    };
    // Answers with a provider give back their _active count here; the short text answers have none
    // and call Finished themselves.
    auto release = [this](bool) { Finished(); };

    // A missing file gives 404 whatever fault is planned for the name.
    if (!file || plan.fault == Fault::Status500) {
        const int status = file ? 500 : 404;
        response.status = status;
        response.set_content(file ? "host error" : "not found", "text/plain");
        record(status);
        count(response.body.size());
        Finished();
        return;
    }

    std::shared_ptr<const std::string> body = file;
    // A file of 5 bytes is sent as 2, with a length header that agrees, so only the caller's
    // knowledge of the size reveals it.
    if (plan.fault == Fault::WrongSize)
        body = std::make_shared<const std::string>(file->substr(0, file->size() / 2));
    if (plan.fault == Fault::WrongContent && !file->empty()) {
        std::string changed = *file;
        // XOR with a non-zero value is certain to change the byte: in a 10-byte file it is the one
        // at index 5. An empty file has none to change and is sent as it is.
        changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x5A);
        body = std::make_shared<const std::string>(std::move(changed));
    }
    if (plan.fault == Fault::HugeHeaders) {
        for (int i = 0; i < 64; ++i)
            response.set_header("X-Filler-" + std::to_string(i), std::string(16 * 1024, 'f'));
    }

    if (plan.fault == Fault::IgnoreRange || plan.fault == Fault::OversizedBody ||
        plan.fault == Fault::WrongRange) {
        // Without a length the server does not apply the Range header itself.
        const bool endless = plan.fault == Fault::OversizedBody;
        const int status = plan.fault == Fault::WrongRange ? 206 : 200;
        // A body of 100 bytes gives "bytes 0-99/100". An empty one is left out because size - 1
        // would wrap round.
        if (status == 206 && !body->empty()) {
            response.set_header("Content-Range", "bytes 0-" + std::to_string(body->size() - 1) + "/" +
                                                     std::to_string(body->size()));
        }
        response.status = status;
        record(status);
        response.set_chunked_content_provider(
            kType,
            [this, body, endless, count](std::size_t offset, httplib::DataSink& sink) {
                if (!endless && offset >= body->size()) {
                    sink.done();
                    return true;
                }
                // Checked before each piece, so that an endless body also ends when the host
                // stops.
                if (WaitStopped(std::chrono::milliseconds(0))) return false;
                const std::string filler(kPiece, 'x');
                const char* data = endless ? filler.data() : body->data() + offset;
                const std::size_t n = endless ? kPiece : std::min(kPiece, body->size() - offset);
                if (!sink.write(data, n)) return false;
                count(n);
                return true;
            },
            release);
        return;
    }

    const bool cut = plan.fault == Fault::ResetMidBody || plan.fault == Fault::StallBody;
    const bool stall = plan.fault == Fault::StallBody;
    const int64_t cutAt = static_cast<int64_t>(plan.cutAt);
    record(range.empty() ? 200 : 206);
    // Given a length, httplib applies the Range header itself: offset starts at the first
    // requested byte, and length is what remains to be sent.
    response.set_content_provider(
        body->size(), kType,
        [this, body, cut, stall, cutAt, served, count](std::size_t offset, std::size_t length,
                                                       httplib::DataSink& sink) {
            // The cut is measured in bytes sent by this answer, not in file offset, so it also
            // works for ranges. With cutAt 20000 the pieces are 16384 and 3616 bytes, and the
            // third call ends the answer. A body shorter than cutAt is sent whole.
            if (cut && served->sent >= cutAt) {
                // Holds the connection open and silent until the host stops or 60 seconds pass;
                // returning false then drops it.
                if (stall) WaitStopped(std::chrono::seconds(60));
                return false;
            }
            std::size_t n = std::min(kPiece, length);
            if (cut) n = std::min<std::size_t>(n, static_cast<std::size_t>(cutAt - served->sent));
            if (!sink.write(body->data() + offset, n)) return false;
            count(n);
            return true;
        },
        release);
}

}  // namespace lunvar::test
