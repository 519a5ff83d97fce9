/*
 * Tests tasks whose outcome is set by hand through a CompletionSource. Coroutines await the
 * source's task, and the first TrySet call fixes the outcome and resumes them before it returns,
 * while later calls are refused. Further tests follow exceptions and cancellations to the reader,
 * and a result that starts on a worker thread and is posted to the main thread.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Tasks.h"

namespace {

using engine::Stage;
using tasks::CompletionSource;
using tasks::Task;
using tasks::TaskStatus;
using tasks::test::Stamp;
using CompletionSourceTest = tasks::test::TasksTest;

Task<std::string> Greet(Task<std::string> name, std::vector<Stamp>& stamps) {
    const auto who = co_await name;
    stamps.push_back(Stamp::Now());
    co_return "hello " + who;
}

TEST_F(CompletionSourceTest, AwaitersResumeInsideTheFirstSet) {
    CompletionSource<std::string> source;
    std::vector<Stamp> stamps;
    auto first = Greet(source.Task(), stamps);
    auto second = Greet(source.Task(), stamps);
    EXPECT_EQ(source.Status(), TaskStatus::Pending);
    EXPECT_TRUE(source.TrySetResult("world"));
    // Both awaiters have already resumed, although no frame has run.
    EXPECT_EQ(stamps.size(), 2u);
    EXPECT_EQ(first.GetResult(), "hello world");
    EXPECT_EQ(second.GetResult(), "hello world");
    // The outcome is fixed, so later attempts report false and change nothing.
    EXPECT_FALSE(source.TrySetResult("again"));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_EQ(Greet(source.Task(), stamps).GetResult(), "hello world")
        << "a finished source continues at once";
}

TEST_F(CompletionSourceTest, FailuresAndCancellationsReachTheAwaiter) {
    CompletionSource<> failed;
    CompletionSource<> canceled;
    auto error = std::make_exception_ptr(std::runtime_error("lost"));
    EXPECT_TRUE(failed.TrySetException(error));
    EXPECT_TRUE(canceled.TrySetCanceled());
    EXPECT_EQ(failed.Status(), TaskStatus::Faulted);
    EXPECT_EQ(canceled.Status(), TaskStatus::Canceled);
    EXPECT_THROW(canceled.Task().GetResult(), engine::OperationCanceledException);
    // Written out instead of EXPECT_THROW because the caught exception has to be compared with the
    // stored pointer.
    try {
        failed.Task().GetResult();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::current_exception(), error) << "the same exception object";
    }

    CompletionSource<int> viaException;
    // The type of the exception decides the status: OperationCanceledException gives Canceled,
    // where other exceptions give Faulted.
    viaException.TrySetException(std::make_exception_ptr(engine::OperationCanceledException("stop")));
    EXPECT_EQ(viaException.Status(), TaskStatus::Canceled);
}

TEST_F(CompletionSourceTest, WorkOnAnotherThreadCompletesThroughTheMainThread) {
    CompletionSource<int> source;
    std::vector<Stamp> stamps;
    auto body = [&]() -> Task<int> {
        const int value = co_await source.Task();
        stamps.push_back(Stamp::Now());
        co_return value * 2;
    };
    auto task = body();
    std::thread worker(
        [source] { engine::MainThread::Post([source]() mutable { source.TrySetResult(21); }); });
    // Joining first ensures that the post is queued before the frame that has to run it.
    worker.join();
    RunFrames(1);
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(task.GetResult(), 42);
    EXPECT_EQ(stamps, (std::vector<Stamp>{{1, Stage::Update}}));
}

}  // namespace
