/*
 * Carries each message from an entry point through Dispatch to the terminal echo, the threaded
 * callbacks and the main-thread callbacks, in that order. Messages from other threads wait in a
 * bounded queue for the main-thread callbacks until DeliverPending empties it. Subscriber lists
 * are copied on every change, so a reader takes a shared pointer under the mutex and walks the
 * list without it. The entry points and Dispatch agree on how many stack frames to skip, so
 * another call layer between them would shift the captured stack.
 */
#include "platform/engine/EngineLog.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/StackTrace.h"

namespace engine {
namespace {

// Shared between list copies, so clearing active in one place is seen by all of them.
struct Subscriber {
    Subscriber(int id, LogCallback callback) : id(id), callback(std::move(callback)) {}
    const int id;
    const LogCallback callback;
    // Cleared on removal so that a snapshot taken earlier stops calling it.
    std::atomic<bool> active = true;
};

using SubscriberList = std::vector<std::shared_ptr<Subscriber>>;

struct Record {
    LogKind type;
    std::string message;
    std::string stackTrace;
};

// Callbacks run on copied snapshots and never under a lock, so a callback may log again or unsubscribe.
struct LogState {
    std::mutex mutex;
    // Starts at 1 because LogSubscription uses 0 for no subscription.
    int nextId = 1;
    // The lists are never changed in place: a change swaps in a new copy, and an old one lives
    // until its last reader lets go.
    std::shared_ptr<const SubscriberList> threaded = std::make_shared<SubscriberList>();
    std::shared_ptr<const SubscriberList> mainThread = std::make_shared<SubscriberList>();
    std::deque<Record> pending;
    std::atomic<bool> echo = false;
    // Separate from mutex, so that slow terminal output does not hold up subscribing or queueing.
    std::mutex echoMutex;
};

// Never destroyed, so that objects destroyed at exit may still log and unsubscribe.
LogState& State() {
    static LogState& state = *new LogState;
    return state;
}

// Bounds the chain of a callback that logs, which logs, ... on one thread.
constexpr int MaxDepth = 8;
constexpr std::size_t MaxPending = 10000;
thread_local int t_depth = 0;

// Counts the nested CallAll runs on this thread; the destructor lowers the count on every way out.
struct DepthGuard {
    DepthGuard() { ++t_depth; }
    ~DepthGuard() { --t_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence std::free as the deleter. If it fails, the raw
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// typeid sees the dynamic type, so a std::runtime_error caught as std::exception still reads
// "std::runtime_error: text".
std::string ExceptionText(const std::exception& e) {
    return Demangle(typeid(e).name()) + ": " + e.what();
}

bool ShowsStackOnTerminal(LogKind type) {
    return type == LogKind::Error || type == LogKind::Exception || type == LogKind::Assert;
}

// Builds the whole text first and writes it under one lock, so that echoes from several threads do
// not interleave.
void Echo(LogKind type, const std::string& message, const std::string& stackTrace) {
    std::string text = "[";
    text += ToString(type);
    text += "] ";
    text += message;
    text += '\n';
    if (ShowsStackOnTerminal(type)) {
        std::size_t start = 0;
        // Indents each stack line: "a\nb" gives two indented lines, and a final newline adds no
        // empty one.
        while (start < stackTrace.size()) {
            std::size_t end = stackTrace.find('\n', start);
            if (end == std::string::npos) end = stackTrace.size();
            text += "    ";
            text.append(stackTrace, start, end - start);
            text += '\n';
            start = end + 1;
        }
    }
    auto& state = State();
    std::lock_guard lock(state.echoMutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Failures go straight to stderr, because logging them would call the same failing callback again.
// Catching per subscriber lets the remaining ones still run.
void Call(const Subscriber& subscriber, const Record& record) noexcept {
    // The snapshot may be older than an Unsubscribe, so the flag is checked right before the call.
    if (!subscriber.active.load()) return;
    try {
        subscriber.callback(record.message, record.stackTrace, record.type);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[EngineLog] a log callback threw %s\n", ExceptionText(e).c_str());
    } catch (...) {
        std::fprintf(stderr, "[EngineLog] a log callback threw an unknown exception\n");
    }
}

void CallAll(const SubscriberList& list, const Record& record) {
    const DepthGuard guard;
    for (const auto& s : list) Call(*s, record);
}

// Never inlined: the stack is counted from here.
[[gnu::noinline]] void Dispatch(LogKind type, std::string_view message, std::string_view stackTrace,
                                int skipFrames) {
    auto& state = State();
    // A message from outside any callback runs at depth 0. Eight nested levels are delivered, and
    // the ninth, at depth 8, goes to stderr instead, since logging the drop would recurse.
    if (t_depth >= MaxDepth) {
        std::fprintf(stderr, "[EngineLog] dropped a message logged from too deep inside log callbacks\n");
        return;
    }
    std::shared_ptr<const SubscriberList> threaded;
    std::shared_ptr<const SubscriberList> mainThread;
    {
        // Only the two pointers are copied here; holding the mutex during callbacks would deadlock
        // one that subscribes or unsubscribes.
        std::lock_guard lock(state.mutex);
        threaded = state.threaded;
        mainThread = state.mainThread;
    }
    const bool echo = state.echo.load();
    // The echo counts as a reader only for the kinds whose stack it prints.
    const bool anyone = !threaded->empty() || !mainThread->empty() || (echo && ShowsStackOnTerminal(type));

    Record record{type, std::string(message), std::string(stackTrace)};
    // The stack is captured only when someone reads it; one frame more for Dispatch itself.
    if (record.stackTrace.empty() && anyone) record.stackTrace = StackTrace::Capture(skipFrames + 1, true);

    if (echo) Echo(type, record.message, record.stackTrace);
    if (!threaded->empty()) CallAll(*threaded, record);
    if (mainThread->empty()) return;
    // Direct delivery does not wait for the queue, so a main-thread message can arrive before
    // older ones from other threads.
    if (MainThread::IsMainThread()) {
        CallAll(*mainThread, record);
        return;
    }
    std::lock_guard lock(state.mutex);
    // Without frames nothing drains the queue; keep the newest messages only.
    if (state.pending.size() >= MaxPending) state.pending.pop_front();
    state.pending.push_back(std::move(record));
}

// Keeps a call from becoming a tail call, so that the calling frame stays on the stack.
inline void KeepFrame() {
    asm volatile("" ::: "memory");
}

// Adds to a copy of the chosen list and swaps it in, so a delivery already under way does not see
// the new subscriber. An empty callback yields an inactive subscription.
LogSubscription Subscribe(LogCallback callback, bool mainThread) {
    if (!callback) return {};
    auto& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextId++;
    auto& list = mainThread ? state.mainThread : state.threaded;
    auto copy = std::make_shared<SubscriberList>(*list);
    copy->push_back(std::make_shared<Subscriber>(id, std::move(callback)));
    list = std::move(copy);
    return LogSubscription(id);
}

// Ids are unique across both lists, so the search ends at the first match; an unknown id changes
// nothing. A callback already running on another thread may still be finishing when this returns.
void Unsubscribe(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    for (auto* list : {&state.threaded, &state.mainThread}) {
        const auto& current = **list;
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (current[i]->id != id) continue;
            current[i]->active = false;
            auto copy = std::make_shared<SubscriberList>(current);
            copy->erase(copy->begin() + static_cast<std::ptrdiff_t>(i));
            *list = std::move(copy);
            // The assignment above may have freed the list that current refers to, so the loops
            // must not go on.
            return;
        }
    }
}

}  // namespace

LogSubscription& LogSubscription::operator=(LogSubscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far before taking over the other's id; without this it
        // could no longer be removed.
        Reset();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void LogSubscription::Reset() {
    if (_id == 0) return;
    Unsubscribe(_id);
    _id = 0;
}

// Each entry point calls Dispatch directly and is never inlined, so the captured stack starts at its caller.
[[gnu::noinline]] void EngineLog::Log(std::string_view message) {
    // The 1 skips this function's own frame, and Dispatch adds another for itself.
    Dispatch(LogKind::Log, message, {}, 1);
    KeepFrame();
}

[[gnu::noinline]] void EngineLog::LogWarning(std::string_view message) {
    Dispatch(LogKind::Warning, message, {}, 1);
    KeepFrame();
}

[[gnu::noinline]] void EngineLog::LogError(std::string_view message) {
    Dispatch(LogKind::Error, message, {}, 1);
    KeepFrame();
}

[[gnu::noinline]] void EngineLog::LogAssert(std::string_view message) {
    Dispatch(LogKind::Assert, message, {}, 1);
    KeepFrame();
}

[[gnu::noinline]] void EngineLog::LogException(const std::exception& e) {
    Dispatch(LogKind::Exception, ExceptionText(e), {}, 1);
    KeepFrame();
}

[[gnu::noinline]] void EngineLog::LogException(std::exception_ptr e) {
    // Rethrowing a null exception_ptr is undefined, so null logs nothing.
    if (!e) return;
    std::string text;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& caught) {
        text = ExceptionText(caught);
    } catch (...) {
        // The type can be asked for only while the exception is being handled. A thrown int gives
        // "int: (no message)".
        const std::type_info* type = abi::__cxa_current_exception_type();
        text =
            (type != nullptr ? Demangle(type->name()) : std::string("unknown exception")) + ": (no message)";
    }
    Dispatch(LogKind::Exception, text, {}, 1);
    KeepFrame();
}

void EngineLog::Guard(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        LogException(std::current_exception());
    }
}

// A given stack text is kept as it is; only an empty one makes Dispatch capture the stack.
[[gnu::noinline]] void EngineLog::Write(LogKind type, std::string_view message, std::string_view stackTrace) {
    Dispatch(type, message, stackTrace, 1);
    KeepFrame();
}

LogSubscription EngineLog::SubscribeThreaded(LogCallback callback) {
    return Subscribe(std::move(callback), false);
}

LogSubscription EngineLog::SubscribeMainThread(LogCallback callback) {
    return Subscribe(std::move(callback), true);
}

void EngineLog::SetEchoToTerminal(bool on) {
    State().echo = on;
}

// Runs the callbacks on the calling thread, so it belongs on the main thread.
void EngineLog::DeliverPending() {
    auto& state = State();
    // Called every frame: an empty queue (whose construction allocates) is only built when there is
    // something to deliver.
    {
        std::lock_guard lock(state.mutex);
        if (state.pending.empty()) return;
    }
    std::deque<Record> records;
    {
        std::lock_guard lock(state.mutex);
        // The swap empties the queue in one step. Messages queued while the callbacks run wait for
        // the next call.
        records.swap(state.pending);
    }
    for (const auto& record : records) {
        std::shared_ptr<const SubscriberList> list;
        {
            std::lock_guard lock(state.mutex);
            // Fetched again for each record, so a subscriber added by a callback already gets the
            // next one.
            list = state.mainThread;
        }
        CallAll(*list, record);
    }
}

const char* ToString(LogKind type) {
    switch (type) {
        case LogKind::Error:
            return "Error";
        case LogKind::Assert:
            return "Assert";
        case LogKind::Warning:
            return "Warning";
        case LogKind::Log:
            return "Log";
        case LogKind::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators, such as a number cast to LogKind.
    return "Log";
}

}  // namespace engine
