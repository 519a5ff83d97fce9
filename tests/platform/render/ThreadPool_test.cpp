#include "platform/render/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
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

// A number per thread, never reused: a restarted worker shows as a new one (thread ids may be reused).
int ThreadSerial() {
    static std::atomic<int> next{0};
    thread_local const int serial = next++;
    return serial;
}

// Runs a job of count items in which every item waits (bounded) until `gather` threads are in it, and
// answers the threads that ran items.
std::set<int> JobThreads(int count, int gather) {
    std::mutex m;
    std::set<int> seen;
    std::condition_variable arrived;
    ThreadPool::ParallelFor(count, [&](int) {
        std::unique_lock lock(m);
        seen.insert(ThreadSerial());
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(5),
                         [&] { return static_cast<int>(seen.size()) >= gather; });
    });
    return seen;
}

TEST_F(ThreadPoolTest, SmallJobsUseFewerThreadsAndKeepTheWorkers) {
    ThreadPool::SetThreadCount(4);
    const std::set<int> all = JobThreads(4, 4);
    ASSERT_EQ(all.size(), 4u);
    for (int round = 0; round < 20; ++round) {
        for (const int count : {1, 2, 3}) {
            const std::set<int> used = JobThreads(count, count);
            EXPECT_LE(used.size(), static_cast<size_t>(count));
            for (const int t : used) EXPECT_TRUE(all.count(t)) << "a worker was restarted";
        }
    }
    EXPECT_EQ(JobThreads(4, 4), all);
    // A new thread count is the one thing that restarts them.
    ThreadPool::SetThreadCount(2);
    EXPECT_EQ(JobThreads(2, 2).size(), 2u);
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
