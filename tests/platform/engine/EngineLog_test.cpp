/*
 * Tests the engine log from the caller's side: which callbacks receive a message, on which thread,
 * in what order and with what stack text. A Sink records what its callback gets, and a
 * subscription object held by the test keeps that callback registered. Threaded subscribers are
 * called directly on the logging thread, while main-thread subscribers receive other threads'
 * messages during a later frame. Further tests cover throwing, re-entrant and concurrently removed
 * callbacks, and the echo to the terminal.
 */
#include "platform/engine/EngineLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "support/EngineFixture.h"

namespace {

using engine::EngineLog;
using engine::LogKind;

struct Entry {
    std::string message;
    std::string stack;
    LogKind type;
    // The thread the callback ran on, which is what separates direct delivery from deferred
    // delivery.
    std::thread::id thread;
};

// Collects what a callback receives, from any thread.
class Sink {
public:
    // The callback captures this sink by pointer, so the sink has to outlive the subscription.
    // Tests declare the sink first, which makes the subscription end before it.
    engine::LogCallback Callback() {
        return [this](const std::string& m, const std::string& s, LogKind t) {
            std::lock_guard lock(_mutex);
            _entries.push_back({m, s, t, std::this_thread::get_id()});
        };
    }
    // Returns a copy made under the lock, so a test can walk the entries while other threads go on
    // logging.
    std::vector<Entry> Entries() {
        std::lock_guard lock(_mutex);
        return _entries;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& e : Entries()) out.push_back(e.message);
        return out;
    }

private:
    std::mutex _mutex;
    std::vector<Entry> _entries;
};

class EngineLogTest : public lunvar::test::EngineTest {};

TEST_F(EngineLogTest, KindsAreNumberedAndNamed) {
    struct Kind {
        LogKind type;
        int number;
        const char* name;
    };
    // The numbers are pinned as well as the names, so reordering the enum breaks this test.
    for (const auto& k : {Kind{LogKind::Error, 0, "Error"}, Kind{LogKind::Assert, 1, "Assert"},
                          Kind{LogKind::Warning, 2, "Warning"}, Kind{LogKind::Log, 3, "Log"},
                          Kind{LogKind::Exception, 4, "Exception"}}) {
        EXPECT_EQ(static_cast<int>(k.type), k.number);
        EXPECT_STREQ(engine::ToString(k.type), k.name);
    }
    Sink sink;
    auto sub = EngineLog::SubscribeThreaded(sink.Callback());
    EngineLog::Log("l");
    EngineLog::LogWarning("w");
    EngineLog::LogError("e");
    EngineLog::LogAssert("a");
    // A stack passed in explicitly is kept as it is, where an empty one would be replaced by the
    // caller's stack.
    EngineLog::Write(LogKind::Exception, "x", "given stack\n");
    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), 5u);
    const LogKind expected[] = {LogKind::Log, LogKind::Warning, LogKind::Error, LogKind::Assert,
                                LogKind::Exception};
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].type, expected[i]);
    EXPECT_EQ(entries[4].stack, "given stack\n");
}

TEST_F(EngineLogTest, ThreadedCallbackGetsEveryMessageOnceOnTheLoggingThread) {
    constexpr int Threads = 8;
    constexpr int PerThread = 200;
    Sink sink;
    auto sub = EngineLog::SubscribeThreaded(sink.Callback());
    std::map<std::string, std::thread::id> sentBy;
    std::mutex sentMutex;
    // Works as a starting gate: each worker counts itself in and spins until eight have arrived,
    // so the logging really overlaps.
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < Threads) std::this_thread::yield();
            for (int i = 0; i < PerThread; ++i) {
                const std::string m = std::to_string(t) + "-" + std::to_string(i);
                {
                    // The sender is noted before the message goes out, and the lock is released
                    // before logging so that it does not serialise the Log calls under test.
                    std::lock_guard lock(sentMutex);
                    sentBy[m] = std::this_thread::get_id();
                }
                EngineLog::Log(m);
            }
        });
    }
    for (auto& th : threads) th.join();

    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), std::size_t(Threads * PerThread));
    // Counting per text catches a loss hidden by a duplicate: the total could still be 8 * 200 =
    // 1600 while one message came twice and another not at all.
    std::map<std::string, int> seen;
    for (const auto& e : entries) {
        ++seen[e.message];
        EXPECT_EQ(e.thread, sentBy.at(e.message)) << e.message;
    }
    EXPECT_EQ(seen.size(), std::size_t(Threads * PerThread));
    for (const auto& [m, count] : seen) EXPECT_EQ(count, 1) << m;
}

TEST_F(EngineLogTest, MainThreadCallbackIsDirectOnMainThreadAndDeferredFromOthers) {
    Sink sink;
    // A message logged on the main thread reaches this subscriber before Log returns, which is why
    // "main" can be checked without running a frame.
    auto sub = EngineLog::SubscribeMainThread(sink.Callback());
    EngineLog::Log("main");
    EXPECT_EQ(sink.Messages(), std::vector<std::string>{"main"});

    std::thread([] {
        EngineLog::LogWarning("worker 1");
        EngineLog::LogWarning("worker 2");
    }).join();
    EXPECT_EQ(sink.Messages().size(), 1u);  // nothing until a frame

    std::vector<std::string> seenInUpdate;
    // Looks at the sink from inside the frame, which shows that the deferred messages arrive
    // before this LateUpdate callback runs, in the order they were logged.
    const int id = engine::FrameLoop::AddStageCallback(engine::Stage::LateUpdate, 0,
                                                       [&] { seenInUpdate = sink.Messages(); });
    RunFrames(1);
    engine::FrameLoop::RemoveStageCallback(id);
    EXPECT_EQ(seenInUpdate, (std::vector<std::string>{"main", "worker 1", "worker 2"}));
    for (const auto& e : sink.Entries()) EXPECT_EQ(e.thread, std::this_thread::get_id());
    // A second frame must not deliver the queued messages again, so the count stays at three.
    RunFrames(1);
    EXPECT_EQ(sink.Messages().size(), 3u);
}

TEST_F(EngineLogTest, SubscriptionsEndOnResetAndDestructionNotOnRelease) {
    Sink reset, destroyed, moved;
    // A released subscription outlives the test, so its sink must too.
    static Sink& released = *new Sink;
    auto a = EngineLog::SubscribeThreaded(reset.Callback());
    auto c = EngineLog::SubscribeMainThread(released.Callback());
    auto d = EngineLog::SubscribeThreaded(moved.Callback());
    {
        // This subscription lives for the inner block alone, so its destructor ends it after
        // "one".
        auto b = EngineLog::SubscribeThreaded(destroyed.Callback());
        EngineLog::Log("one");
    }
    a.Reset();
    EXPECT_FALSE(a.Active());
    // Release gives up the handle without ending the subscription: the callback still receives
    // "two" and "three", though the handle reports itself inactive.
    c.Release();
    EXPECT_FALSE(c.Active());
    // Moving hands the registration over, so the source turns inactive and "two" arrives once,
    // through the new owner.
    engine::LogSubscription target = std::move(d);
    EXPECT_FALSE(d.Active());
    EXPECT_TRUE(target.Active());
    EngineLog::Log("two");
    // Assigning an empty subscription ends the one held before, so "three" no longer reaches this
    // sink.
    target = engine::LogSubscription();
    EngineLog::Log("three");

    EXPECT_EQ(reset.Messages(), std::vector<std::string>{"one"});
    EXPECT_EQ(destroyed.Messages(), std::vector<std::string>{"one"});
    EXPECT_EQ(released.Messages(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(moved.Messages(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(EngineLogTest, ThrowingCallbackDoesNotStopTheOthers) {
    Sink after;
    // The throwing callbacks are subscribed before the recording one, so an exception that escaped
    // would keep the messages from reaching it.
    auto thrower = EngineLog::SubscribeThreaded(
        [](const std::string&, const std::string&, LogKind) { throw std::runtime_error("callback broke"); });
    // Throws an int, so a handler for std::exception alone would not be enough.
    auto mainThrower =
        EngineLog::SubscribeMainThread([](const std::string&, const std::string&, LogKind) { throw 42; });
    auto sub = EngineLog::SubscribeThreaded(after.Callback());
    ::testing::internal::CaptureStderr();
    EngineLog::Log("first");
    std::thread([] { EngineLog::Log("second"); }).join();
    // The main-thread thrower gets "second" during this frame, so stderr has to stay captured
    // until the frame is over.
    RunFrames(1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(after.Messages(), (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(err.find("callback broke"), std::string::npos) << err;
    // One line per failed call: two threaded, two main-thread.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
}

TEST_F(EngineLogTest, CallbackMayLogAndUnsubscribeReentrantly) {
    Sink sink;
    auto all = EngineLog::SubscribeThreaded(sink.Callback());
    // Declared before it is assigned because the callback captures it by reference and resets it
    // from within its own call.
    engine::LogSubscription self;
    self = EngineLog::SubscribeMainThread([&](const std::string& m, const std::string&, LogKind) {
        if (m == "outer") EngineLog::LogWarning("inner");
        if (m == "stop") self.Reset();
    });
    // The sink subscribed first, so it records "outer" before the second callback logs "inner". On
    // "stop" that callback removes itself, and the last "outer" therefore brings no further
    // "inner".
    EngineLog::Log("outer");
    EngineLog::Log("stop");
    EngineLog::Log("outer");
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"outer", "inner", "stop", "outer"}));
}

// The callback logs on each call and would recurse until the call stack ran out. The bounds demand
// some nesting, with more than one call, but a cut before 100, without fixing the exact depth.
TEST_F(EngineLogTest, EndlessReentrantLoggingIsCut) {
    std::atomic<int> calls = 0;
    auto sub = EngineLog::SubscribeThreaded([&](const std::string&, const std::string&, LogKind) {
        ++calls;
        EngineLog::Log("again");
    });
    ::testing::internal::CaptureStderr();
    EngineLog::Log("start");
    ::testing::internal::GetCapturedStderr();
    EXPECT_GT(calls.load(), 1);
    EXPECT_LT(calls.load(), 100);
}

TEST_F(EngineLogTest, RemovingWhileAnotherThreadIsInsideTheCallback) {
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool release = false;
    std::atomic<int> calls = 0;
    // The payload belongs to the closure. Checking it after the subscription is gone shows that a
    // running callback keeps its captured state alive.
    auto sub = std::make_unique<engine::LogSubscription>(
        EngineLog::SubscribeThreaded([&, payload = std::make_shared<std::string>("kept alive")](
                                         const std::string&, const std::string&, LogKind) {
            ++calls;
            std::unique_lock lock(mutex);
            entered = true;
            cv.notify_all();
            // Holds the worker inside the callback until the test has dropped the subscription.
            // Waiting releases the mutex, which lets the main thread take it.
            cv.wait(lock, [&] { return release; });
            EXPECT_EQ(*payload, "kept alive");
        }));
    std::thread worker([] { EngineLog::Log("slow"); });
    {
        // Waits until the callback has really been entered, otherwise the removal could come
        // before the call it is meant to overlap.
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return entered; });
    }
    // Removal must return without waiting for the running callback, since that callback is let go
    // further down; waiting here would deadlock.
    sub.reset();  // while the worker is inside the callback
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    worker.join();
    // The subscription is gone, so the count stays at the one call made for "slow".
    EngineLog::Log("after");
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(EngineLogTest, ExceptionEntriesNameTheType) {
    Sink sink;
    auto sub = EngineLog::SubscribeThreaded(sink.Callback());
    EngineLog::LogException(engine::InvalidOperationException("boom"));
    try {
        throw std::out_of_range("past the end");
    } catch (...) {
        EngineLog::LogException(std::current_exception());
    }
    // An int carries no what() text, so the check asks just that the message begins with the type
    // name.
    EngineLog::LogException(std::make_exception_ptr(42));
    // A null exception pointer produces no entry, which is why four calls leave three entries.
    EngineLog::LogException(std::exception_ptr());
    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "engine::InvalidOperationException: boom");
    EXPECT_EQ(entries[1].message, "std::out_of_range: past the end");
    EXPECT_EQ(entries[2].message.rfind("int", 0), 0u) << entries[2].message;
    for (const auto& e : entries) EXPECT_EQ(e.type, LogKind::Exception);
}

std::string FirstLine(const std::string& stack) {
    return stack.substr(0, stack.find('\n'));
}

// An empty asm statement that the compiler may not remove. Placed after the log call, it keeps
// that call from becoming a tail call, which would drop the function's frame from the stack.
#define KEEP_FRAME() asm volatile("" ::: "memory")

// Kept out of line so that its name shows up as a frame of its own in the captured stack.
[[gnu::noinline]] void ReportFromHere(LogKind type) {
    EngineLog::Write(type, "with caller stack");
    KEEP_FRAME();
}

[[gnu::noinline]] void ErrorFromHere() {
    EngineLog::LogError("error");
    KEEP_FRAME();
}

TEST_F(EngineLogTest, EmptyStackIsTheCallersStack) {
    Sink sink;
    auto sub = EngineLog::SubscribeThreaded(sink.Callback());
    for (auto type : {LogKind::Log, LogKind::Warning, LogKind::Error, LogKind::Assert, LogKind::Exception}) {
        ReportFromHere(type);
    }
    ErrorFromHere();
    const auto entries = sink.Entries();
    ASSERT_EQ(entries.size(), 6u);
    // The first line must name the function that called the log, so the logger's own frames have
    // to be left out. The test body must appear further down as the outer caller.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NE(FirstLine(entries[i].stack).find("ReportFromHere("), std::string::npos) << entries[i].stack;
        EXPECT_NE(entries[i].stack.find("EngineLogTest_EmptyStackIsTheCallersStack"), std::string::npos);
    }
    EXPECT_NE(FirstLine(entries[5].stack).find("ErrorFromHere("), std::string::npos) << entries[5].stack;
}

TEST_F(EngineLogTest, TerminalEchoIsOffByDefaultAndOneLinePerMessage) {
    ::testing::internal::CaptureStderr();
    EngineLog::LogWarning("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    EngineLog::SetEchoToTerminal(true);
    ::testing::internal::CaptureStderr();
    EngineLog::LogWarning("line one");
    // A given stack is echoed with each frame indented by four spaces, while the warning above is
    // echoed without any stack.
    EngineLog::Write(LogKind::Error, "broken", "frameA\nframeB\n");
    EngineLog::SetEchoToTerminal(false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Warning] line one\n[Error] broken\n    frameA\n    frameB\n");
}

TEST_F(EngineLogTest, EchoLinesFromManyThreadsDoNotInterleave) {
    EngineLog::SetEchoToTerminal(true);
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Each thread repeats one letter of its own, so a line mixing two threads shows a
            // foreign character.
            for (int i = 0; i < 50; ++i) EngineLog::Log(std::string(40, char('a' + t)));
        });
    }
    for (auto& th : threads) th.join();
    EngineLog::SetEchoToTerminal(false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::istringstream in(err);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        // The prefix "[Log] " takes 6 characters and the message 40, which makes 46. Four threads
        // with 50 messages each give the 200 lines counted at the end.
        ASSERT_EQ(line.size(), 46u) << line;
        EXPECT_EQ(line.substr(0, 6), "[Log] ");
        EXPECT_EQ(line.find_first_not_of(line[6], 6), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 200);
}

}  // namespace
