/*
 * Checks that frames passing over suspended tasks make no heap allocation, with tasks waiting on a
 * delay, a realtime delay, a polled condition and another task.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "TasksTestSupport.h"
#include "platform/tasks/Tasks.h"
#include "support/AllocationCounter.h"

namespace {

using WaitAllocationsTest = tasks::test::TasksTest;

TEST_F(WaitAllocationsTest, FramesWithWaitingTasksAllocateNothing) {
    bool release = false;
    int checks = 0;
    auto delayed = []() -> tasks::Task<> { co_await tasks::Delay(60'000); };
    auto polling = [&]() -> tasks::Task<> {
        co_await tasks::WaitUntil([&] {
            ++checks;
            return release;
        });
    };
    auto physics = []() -> tasks::Task<> { co_await tasks::Delay(60'000, tasks::DelayType::Realtime); };
    auto a = delayed();
    auto b = polling();
    auto c = physics();
    auto d = [&]() -> tasks::Task<> { co_await delayed(); }();
    // Warm-up frames come before the first count, so that allocations made while the waits settle
    // in aren't measured.
    RunFrames(4, 0.02);

    const std::uint64_t before = lunvar::test::Allocations();
    RunFrames(30, 0.02);
    EXPECT_EQ(lunvar::test::Allocations() - before, 0u);
    // Shows that the condition was really polled, not skipped.
    EXPECT_GE(checks, 30);

    release = true;
    RunFrames(1);
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_FALSE(a.IsCompleted());
}

}  // namespace
