#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "TasksTestSupport.h"
#include "platform/tasks/Tasks.h"

// Tasks belong to the main thread: in Debug builds a completion or a wait from another thread ends the
// process with a message naming the call (Release builds compile the check out).
namespace {

using MainThreadCheckTest = tasks::test::TasksTest;

TEST_F(MainThreadCheckTest, CompletingOrWaitingOffTheMainThreadAborts) {
#ifdef NDEBUG
    GTEST_SKIP() << "the main-thread check is compiled out of Release builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    tasks::CompletionSource<int> source;
    EXPECT_DEATH(std::thread([&] { source.TrySetResult(1); }).join(),
                 "tasks::CompletionSource::TrySetResult is main-thread only");
    auto waitAFrame = []() -> tasks::Task<> { co_await tasks::NextFrame(); };
    EXPECT_DEATH(std::thread([&] { waitAFrame().Forget(); }).join(), "is main-thread only");
    // The way that works: post the outcome to the main thread.
    std::thread([&] { engine::MainThread::Post([&] { source.TrySetResult(2); }); }).join();
    RunFrames(1);
    EXPECT_EQ(source.Task().GetResult(), 2);
#endif
}

}  // namespace
