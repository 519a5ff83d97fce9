/*
 * Covers work posted from other threads to the main thread, and the check that stops main-thread
 * calls made elsewhere. Posted functions wait in a queue until a frame's Update stage runs them,
 * so tests post first and call RunFrames afterwards. The death tests run one call on the main
 * thread, where it must pass, and then on a new thread, where the process must end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::MainThread;

class MainThreadTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        target = engine::SceneObject::Create("Target")->AddComponent<engine::Behaviour>();
    }
    engine::Behaviour* target = nullptr;
};

TEST_F(MainThreadTest, PostsRunOnTheMainThreadInTheUpdateStageInOrderPerThread) {
    constexpr int Threads = 6;
    constexpr int PerThread = 100;
    struct Run {
        int thread;
        int index;
        bool onMainThread;
        std::optional<engine::Stage> stage;
    };
    std::vector<Run> runs;  // touched only by posted work, so only on the main thread
    EXPECT_TRUE(MainThread::IsMainThread());

    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([&runs, t] {
            EXPECT_FALSE(MainThread::IsMainThread());
            for (int i = 0; i < PerThread; ++i) {
                MainThread::Post([&runs, t, i] {
                    runs.push_back({t, i, MainThread::IsMainThread(), engine::FrameLoop::CurrentStage()});
                });
            }
        });
    }
    // After the joins all 600 posts are queued, so a single frame must run them all.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(runs.empty());  // nothing runs before a frame

    RunFrames(1);
    ASSERT_EQ(runs.size(), std::size_t(Threads * PerThread));
    // Holds the next expected index for each thread. Posts of different threads may mix freely,
    // but those of one thread must arrive as 0, 1, 2 and so on.
    std::vector<int> next(Threads, 0);
    for (const auto& r : runs) {
        EXPECT_TRUE(r.onMainThread);
        EXPECT_EQ(r.stage, engine::Stage::Update);
        EXPECT_EQ(r.index, next[r.thread]) << "thread " << r.thread;
        next[r.thread] = r.index + 1;
    }
}

TEST_F(MainThreadTest, WorkPostedWhileRunningWaitsForTheNextFrame) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // Posts itself again from inside the running work. If the queue were drained until empty,
        // the first frame would never end; instead each of the three frames runs it once.
        MainThread::Post(again);
    };
    MainThread::Post(again);
    RunFrames(3);
    EXPECT_EQ(runs, 3);
}

TEST_F(MainThreadTest, ThrowingWorkIsLoggedAndTheRestRuns) {
    std::vector<std::string> logged;
    auto sub = engine::EngineLog::SubscribeMainThread(
        [&](const std::string& m, const std::string&, engine::LogKind) { logged.push_back(m); });
    bool ran = false;
    MainThread::Post([] { throw engine::InvalidOperationException("posted work failed"); });
    MainThread::Post([&] { ran = true; });
    RunFrames(1);
    EXPECT_TRUE(ran);
    // The log text is the exception's type name, a colon and its message. The second post still
    // ran after the first one threw.
    EXPECT_EQ(logged, std::vector<std::string>{"engine::InvalidOperationException: posted work failed"});
}

// Main-thread-only calls made from another thread end the process with a message naming the call, in
// Debug builds (the sanitizer build is one); Release builds compile the check out.
struct OffThreadCase {
    const char* label;
    // Name expected at the start of the abort message, which the death test matches against.
    const char* call;
    std::function<void(engine::Behaviour& target)> run;
};

void PrintTo(const OffThreadCase& c, std::ostream* os) {
    *os << c.call;
}

class MainThreadCheckTest : public MainThreadTest, public ::testing::WithParamInterface<OffThreadCase> {};

TEST_P(MainThreadCheckTest, AbortsWithTheCallsName) {
#ifdef NDEBUG
    GTEST_SKIP() << "the main-thread check is compiled out of Release builds";
#else
    // The threadsafe style runs the death test in a freshly started process instead of a plain
    // fork, which suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& c = GetParam();
    c.run(*target);  // allowed on the main thread
    // The join keeps the child process waiting until the call has aborted it.
    EXPECT_DEATH(std::thread([&] { c.run(*target); }).join(), std::string(c.call) + " is main-thread only");
#endif
}

// Destroy only marks the target and no frame follows, so the target still exists when the second
// call is made from the other thread.
INSTANTIATE_TEST_SUITE_P(
    Calls, MainThreadCheckTest,
    ::testing::Values(
        OffThreadCase{"Frame", "Engine::Frame", [](engine::Behaviour&) { engine::Engine::Frame(0.0); }},
        OffThreadCase{"Create", "SceneObject::Create",
                      [](engine::Behaviour&) { engine::SceneObject::Create("made"); }},
        OffThreadCase{"Destroy", "Object::Destroy",
                      [](engine::Behaviour& b) { engine::Object::Destroy(&b); }},
        OffThreadCase{"Enable", "Behaviour::enabled", [](engine::Behaviour& b) { b.enabled(true); }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
