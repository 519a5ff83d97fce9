/*
 * Checks that a reboot destroys suspended coroutines without resuming them and that tasks started
 * afterwards work from a fresh frame count. Two shared counters carry the evidence: one follows
 * how many coroutine frames exist, the other how many got past their wait.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/tasks/Tasks.h"

namespace {

using engine::Stage;
using tasks::CompletionSource;
using tasks::Task;
using tasks::TaskStatus;
using tasks::Timing;
using tasks::test::Stamp;
using ShutdownTest = tasks::test::TasksTest;

// Counts how many frames still hold one: a destroyed frame destroys its locals.
struct Alive {
    // The parameter hides the member and is empty after the move, so the increment has to go
    // through this->count.
    explicit Alive(std::shared_ptr<int> count) : count(std::move(count)) { ++*this->count; }
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    ~Alive() { --*count; }
    std::shared_ptr<int> count;
};

Task<> Waits(tasks::TimingAwaiter wait, std::shared_ptr<int> alive, std::shared_ptr<int> resumed) {
    // A local of the coroutine frame, built before the first suspension, so the count covers the
    // frame until it finishes or is destroyed.
    Alive guard(alive);
    co_await wait;
    ++*resumed;
}

Task<> AwaitsChild(Task<int> child, std::shared_ptr<int> alive, std::shared_ptr<int> resumed) {
    Alive guard(alive);
    co_await child;
    ++*resumed;
}

TEST_F(ShutdownTest, PendingTasksAreDroppedWithoutResumingAndTheNextBootStartsClean) {
    const auto alive = std::make_shared<int>(0);
    const auto resumed = std::make_shared<int>(0);
    CompletionSource<int> never;
    tasks::CancellationTokenSource source;
    auto owned = Waits(tasks::Delay(100000), alive, resumed);
    Waits(tasks::Yield(Timing::EndOfFrame, source.Token()), alive, resumed).Forget();
    Waits(tasks::WaitUntil([] { return false; }, Timing::OnPhysicsStep), alive, resumed).Forget();
    AwaitsChild(never.Task(), alive, resumed).Forget();
    auto childAwait = [](std::shared_ptr<int> count) -> Task<int> {
        Alive guard(count);
        co_await tasks::NextFrame();
        co_return 1;
    };
    AwaitsChild(childAwait(alive), alive, resumed).Forget();
    // Four tasks hold one guard each, and the last chain holds two, one in the child and one in
    // its awaiter: 4 + 2 = 6.
    EXPECT_EQ(*alive, 6);

    Reboot();
    EXPECT_EQ(*alive, 0) << "every suspended frame is destroyed";
    // The handle outlives the destroyed frame and keeps reporting the last status.
    EXPECT_EQ(owned.Status(), TaskStatus::Pending);

    // Both sources had awaiters before the reboot; completing or cancelling them now must not
    // resume a destroyed frame.
    never.TrySetResult(1);
    source.Cancel();
    RunFrames(3);
    EXPECT_EQ(*resumed, 0) << "nothing from before the shutdown runs again";

    std::vector<Stamp> stamps;
    auto fresh = [&]() -> Task<> {
        co_await tasks::Yield();
        stamps.push_back(Stamp::Now());
    };
    auto task = fresh();
    RunFrames(1);
    // Frame numbers restart with the reboot: three frames ran above, so the new yield ends in
    // frame 4.
    EXPECT_EQ(stamps, (std::vector<Stamp>{{4, Stage::Update}}));
}

}  // namespace
