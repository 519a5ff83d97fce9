/*
 * Checks which failures reach the exception log when nobody handles them. Small coroutines fail at
 * once, fail after two frames or get cancelled, and their tasks are forgotten, dropped, awaited or
 * read while an ExceptionLog collects entries. A failure that was awaited or read counts as
 * observed and is not logged for that task.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Tasks.h"

namespace {

using tasks::CancellationTokenSource;
using tasks::Task;
using tasks::test::ExceptionLog;
using ForgetTest = tasks::test::TasksTest;

// The message is taken by value because the coroutine uses it two frames after the call has
// returned.
Task<> FailLater(std::string message) {
    co_await tasks::DelayFrame(2);
    throw std::runtime_error(message);
}

Task<> FailNow(std::string message) {
    throw std::runtime_error(message);
    // Never reached, but its presence makes the function a coroutine, so the exception is stored
    // in the task instead of being thrown at the caller.
    co_return;
}

Task<> WaitForCancel(tasks::CancellationToken token) {
    co_await tasks::DelayFrame(100, token);
}

bool Mentions(const std::vector<std::string>& entries, const std::string& text) {
    for (const auto& e : entries) {
        if (e.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(ForgetTest, UnobservedFailureIsLoggedOnceAsAnException) {
    ExceptionLog log;
    FailLater("forgotten").Forget();
    { auto dropped = FailLater("dropped"); }
    FailNow("at once").Forget();
    // Only the immediate failure is logged so far; the other two tasks are still waiting for frame
    // 2.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(Mentions(log.Entries(), "at once"));
    RunFrames(5);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(Mentions(entries, "forgotten"));
    EXPECT_TRUE(Mentions(entries, "dropped"));
}

TEST_F(ForgetTest, ObservedFailureIsNotLogged) {
    ExceptionLog log;
    auto catcher = []() -> Task<> {
        try {
            co_await FailLater("caught");
        } catch (const std::runtime_error&) {
        }
    };
    catcher().Forget();
    {
        auto checked = FailNow("checked");
        // Reading the result observes the failure, so destroying the handle at the end of the
        // block logs nothing.
        EXPECT_THROW(checked.GetResult(), std::runtime_error);
    }
    RunFrames(5);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ForgetTest, FailureEscapingAChainIsLoggedOnceByItsOuterTask) {
    ExceptionLog log;
    // Awaiting the inner task observes its failure, which then becomes the failure of the outer
    // task; that one is forgotten and gives the single entry.
    auto outer = []() -> Task<> { co_await FailLater("inner"); };
    outer().Forget();
    RunFrames(5);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ForgetTest, CancellationIsLoggedOnlyWhenAskedFor) {
    ExceptionLog log;
    CancellationTokenSource source;
    WaitForCancel(source.Token()).Forget();
    source.Cancel();
    EXPECT_TRUE(log.Entries().empty());

    tasks::Options::reportCancellations = true;
    CancellationTokenSource reported;
    WaitForCancel(reported.Token()).Forget();
    reported.Cancel();
    // The option is global and would carry over into later tests. The entry has been written
    // inside Cancel(), so it can be reset before the log is read.
    tasks::Options::reportCancellations = false;
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(Mentions(log.Entries(), "OperationCanceledException"));
}

}  // namespace
