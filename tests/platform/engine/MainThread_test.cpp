#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "support/EngineFixture.h"

namespace {

using engine::MainThread;

class MainThreadTest : public lunvar::test::EngineTest {};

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
        threads.emplace_back([&runs, t] {
            EXPECT_FALSE(MainThread::IsMainThread());
            for (int i = 0; i < PerThread; ++i) {
                MainThread::Post([&runs, t, i] {
                    runs.push_back({t, i, MainThread::IsMainThread(), engine::FrameLoop::CurrentStage()});
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(runs.empty());  // nothing runs before a frame

    RunFrames(1);
    ASSERT_EQ(runs.size(), std::size_t(Threads * PerThread));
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
    EXPECT_EQ(logged, std::vector<std::string>{"engine::InvalidOperationException: posted work failed"});
}

}  // namespace
