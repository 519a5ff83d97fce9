#include "platform/render/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"

namespace {

using render::ThreadPool;

class ThreadPoolTest : public lunvar::test::EngineTest {
protected:
    void TearDown() override {
        ThreadPool::SetThreadCount(0);
        EngineTest::TearDown();
    }
};

TEST_F(ThreadPoolTest, EveryIndexRunsOnceWhateverTheThreadCount) {
    for (const int threads : {1, 2, 7, 100}) {
        ThreadPool::SetThreadCount(threads);
        for (const int count : {0, 1, 5, 1000}) {
            std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
            ThreadPool::ParallelFor(count, [&](int i) { ++hits[static_cast<size_t>(i)]; });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << threads << " " << i;
        }
    }
}

TEST_F(ThreadPoolTest, CallersOnSeveralThreadsAndAShutdownTakeTurns) {
    ThreadPool::SetThreadCount(4);
    std::atomic<bool> wrong{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                std::vector<std::atomic<int>> hits(64);
                ThreadPool::ParallelFor(64, [&](int i) { ++hits[static_cast<size_t>(i)]; });
                for (auto& h : hits)
                    if (h.load() != 1) wrong = true;
            }
        });
    }
    // The engine's shutdown joins the workers between jobs; the callers' next jobs start them again.
    Reboot();
    for (auto& c : callers) c.join();
    EXPECT_FALSE(wrong.load());
}

}  // namespace
