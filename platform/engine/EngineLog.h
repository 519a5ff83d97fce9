#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's own log kinds, numbered as the engine numbers them.
enum class LogKind : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Called with the message, the stack text and the kind.
using LogCallback =
    std::function<void(const std::string& condition, const std::string& stackTrace, LogKind type)>;

// Removes its subscription when reset or destroyed.
class LogSubscription {
public:
    LogSubscription() = default;
    explicit LogSubscription(int id) : _id(id) {}
    LogSubscription(LogSubscription&& other) noexcept : _id(other._id) { other._id = 0; }
    LogSubscription& operator=(LogSubscription&& other) noexcept;
    LogSubscription(const LogSubscription&) = delete;
    LogSubscription& operator=(const LogSubscription&) = delete;
    ~LogSubscription() { Reset(); }

    void Reset();
    bool Active() const { return _id != 0; }
    // Keeps the subscription for the life of the process.
    void Release() { _id = 0; }

private:
    int _id = 0;
};

// The engine log. Safe to call from any thread. Every message goes to the threaded callbacks at once
// (on the logging thread) and, on the main thread, to the main-thread callbacks: directly when logged
// there, otherwise at the next update stage. Nothing a callback throws leaves the log: it is written to
// the terminal instead.
class EngineLog {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssert(std::string_view message);
    // An exception entry: the message is "<type>: <what()>", the stack is the catcher's stack.
    static void LogException(const std::exception& e);
    static void LogException(std::exception_ptr e);
    // Runs work and reports what it throws as an exception entry instead of passing it on: the guard of
    // every engine callback.
    static void Guard(const std::function<void()>& work);
    // Logs with an explicit kind and stack text (empty stack: the caller's stack is captured).
    static void Write(LogKind type, std::string_view message, std::string_view stackTrace = {});

    static LogSubscription SubscribeThreaded(LogCallback callback);
    static LogSubscription SubscribeMainThread(LogCallback callback);

    // The terminal echo of the running program (off by default so that tests stay quiet).
    static void SetEchoToTerminal(bool on);

    // Called by the frame loop: delivers messages logged off the main thread to the main-thread callbacks.
    static void DeliverPending();
};

const char* ToString(LogKind type);

}  // namespace engine
