/*
 * Checks how a ThreadSynchronizationContext decides between running an action at once and queueing
 * it for Update. Post runs the action directly on the owning thread and queues it from any other,
 * PostNext queues it in both cases, and Send runs it on the caller. Update then drains the queue
 * on the thread that calls it, and failures go to the log instead of stopping the rest. The
 * fixture's context belongs to the test thread, so short-lived worker threads play the non-owners.
 */
#include "Lib/Base/ThreadSynchronizationContext.h"

#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Lib/Base/Log/Log.h"
#include "platform/engine/Exceptions.h"
#include "support/ConsoleFixture.h"

namespace {

using Context = ThreadSynchronizationContext;

class ThreadSynchronizationContextTest : public lunvar::test::ConsoleTest {
protected:
    // The hook is static and would otherwise carry over into later tests, so it is cleared here
    // even when a test stops early.
    void TearDown() override {
        Log::CommitLogAction = nullptr;
        ConsoleTest::TearDown();
    }

    // Bound to the thread that builds the fixture, which is the one running the test body.
    Context context{Context::CurrentThreadId()};
};

TEST_F(ThreadSynchronizationContextTest, ThreadsHaveDistinctStableIds) {
    const int32_t mine = Context::CurrentThreadId();
    int32_t other = mine;
    std::thread([&] { other = Context::CurrentThreadId(); }).join();
    EXPECT_EQ(Context::CurrentThreadId(), mine);
    EXPECT_NE(other, mine);
}

TEST_F(ThreadSynchronizationContextTest, PostOnTheOwnerRunsAheadOfTheQueue) {
    std::vector<std::string> ran;
    context.PostNext([&] { ran.push_back("next"); });
    EXPECT_TRUE(ran.empty());  // PostNext never runs at once, even on the owner
    context.Post([&] { ran.push_back("post"); });
    EXPECT_EQ(ran, std::vector<std::string>{"post"});
    context.Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"post", "next"}));
    context.Update();
    // A second Update adds nothing, so an action leaves the queue once it has run.
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(ThreadSynchronizationContextTest, PostFromAnotherThreadWaitsForUpdate) {
    int32_t ranOn = 0;
    std::thread([&] { context.Post([&] { ranOn = Context::CurrentThreadId(); }); }).join();
    EXPECT_EQ(ranOn, 0);
    context.Update();
    EXPECT_EQ(ranOn, Context::CurrentThreadId());
}

TEST_F(ThreadSynchronizationContextTest, OwnerOfAnExplicitContextIsTheGivenThread) {
    int32_t workerId = 0;
    bool ranAtOnce = false;
    std::thread([&] { workerId = Context::CurrentThreadId(); }).join();
    // Just the id matters: the worker has already ended, and the context still treats this thread
    // as a stranger.
    Context foreign(workerId);
    foreign.Post([&] { ranAtOnce = true; });  // this thread is not the owner
    EXPECT_FALSE(ranAtOnce);
    // Update does not insist on the owner. The queued action runs here, on a thread whose id
    // differs from workerId.
    foreign.Update();
    EXPECT_TRUE(ranAtOnce);
}

TEST_F(ThreadSynchronizationContextTest, InstanceIsOwnedByTheFirstReader) {
    Context& instance = Context::Instance();
    EXPECT_EQ(&Context::Instance(), &instance);
    bool ranAtOnce = false;
    // Running at once shows that this thread owns the instance. That holds only if no other thread
    // in the process read Instance() earlier.
    instance.Post([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
    bool fromWorker = false;
    std::thread([&] { Context::Instance().Post([&] { fromWorker = true; }); }).join();
    EXPECT_FALSE(fromWorker);
    instance.Update();
    EXPECT_TRUE(fromWorker);
}

// Six producers queue 2000 numbered actions each while this thread drains them. The order between
// producers is open, but each producer's own numbers must arrive as 0, 1, 2 and so on.
TEST_F(ThreadSynchronizationContextTest, WorkFromSeveralThreadsRunsOnTheOwnerInOrderPerThread) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 2000;
    struct Run {
        int producer;
        int sequence;
        int32_t thread;
    };
    std::vector<Run> runs;  // touched only on this thread, by Update
    std::vector<std::thread> producers;
    for (int p = 0; p < kThreads; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerThread; ++i) {
                auto action = [&runs, p, i] { runs.push_back({p, i, Context::CurrentThreadId()}); };
                // Alternating the two calls shows that, off the owner, both feed the same queue: a
                // number posted by one must not overtake its neighbour posted by the other.
                if (i % 2 == 0) {
                    context.Post(action);
                } else {
                    context.PostNext(action);
                }
            }
        });
    }
    // Draining overlaps with producing, so the queue is tested under contention. The loop ends at
    // 12000 runs.
    while (runs.size() < static_cast<size_t>(kThreads * kPerThread)) {
        context.Update();
        std::this_thread::yield();
    }
    for (auto& producer : producers) producer.join();
    // One more Update after the joins would expose an action that was queued or run twice, since
    // the size must still be exactly 12000.
    context.Update();
    ASSERT_EQ(runs.size(), static_cast<size_t>(kThreads * kPerThread));
    // Holds the next number expected from each producer. If producer 2 has delivered 0 and 1, its
    // entry is 2 and its next run must carry 2.
    std::vector<int> nextOf(kThreads, 0);
    for (const auto& run : runs) {
        ASSERT_EQ(run.sequence, nextOf[run.producer]) << "producer " << run.producer;
        ++nextOf[run.producer];
        EXPECT_EQ(run.thread, Context::CurrentThreadId());
    }
}

TEST_F(ThreadSynchronizationContextTest, FailuresAreLoggedAndTheRestStillRun) {
    std::vector<int> ran;
    context.PostNext([&] { ran.push_back(1); });
    context.PostNext([] { throw engine::InvalidOperationException("broken action"); });
    // An int is not a std::exception, so it has no message of its own. The test asks only that the
    // logged text is not empty.
    context.PostNext([] { throw 42; });
    context.PostNext([&] { ran.push_back(4); });
    context.Update();
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, "broken action");
    EXPECT_FALSE(records[1].message.empty());
    for (const auto& record : records) {
        EXPECT_EQ(record.level, LogLevel::Error);
        EXPECT_EQ(record.subSystem, INT32_MIN);
    }
}

TEST_F(ThreadSynchronizationContextTest, EmptyActionIsLoggedAsANullReference) {
    // The owner's Post runs the empty action at once, which gives the first record. The second
    // comes from the queued one during Update, and the third from the overload that takes a state.
    EXPECT_NO_THROW(context.Post(Context::Action{}));
    context.PostNext(Context::Action{});
    EXPECT_NO_THROW(context.Update());
    EXPECT_NO_THROW(context.Post(engine::SynchronizationContext::SendOrPostCallback{}, std::any(1)));
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) {
        EXPECT_EQ(record.message, "Object reference not set to an instance of an object.");
        EXPECT_EQ(record.level, LogLevel::Error);
    }
}

TEST_F(ThreadSynchronizationContextTest, ActionsQueuedDuringUpdateRunInTheSameCall) {
    std::vector<std::string> ran;
    context.PostNext([&] {
        ran.push_back("first");
        // The nested action joins the back of the queue, behind "second", and is still reached by
        // the Update already in progress.
        context.PostNext([&] { ran.push_back("queued by first"); });
    });
    context.PostNext([&] { ran.push_back("second"); });
    context.Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
}

TEST_F(ThreadSynchronizationContextTest, FailingLogLeavesUpdateAndKeepsTheQueue) {
    // The hook throws while the failure of the first action is being logged, so this exception has
    // nothing left to catch it inside Update and reaches the caller.
    Log::CommitLogAction = [](const std::string&, const std::string*) {
        throw std::runtime_error("hook failed");
    };
    bool later = false;
    context.PostNext([] { throw engine::InvalidOperationException("broken"); });
    context.PostNext([&] { later = true; });
    EXPECT_THROW(context.Update(), std::runtime_error);
    EXPECT_FALSE(later);
    EXPECT_EQ(Records().size(), 1u);  // written before the hook ran
    Log::CommitLogAction = nullptr;
    // With the hook gone, the action left behind by the interrupted Update is run.
    context.Update();
    EXPECT_TRUE(later);
}

TEST_F(ThreadSynchronizationContextTest, PostWithStateAndSend) {
    int received = 0;
    // The cast throws unless the state holds exactly an int, so a result of 7 also shows that the
    // state arrived with its type intact.
    context.Post([&](const std::any& state) { received = std::any_cast<int>(state); }, std::any(7));
    EXPECT_EQ(received, 7);

    // Send runs at once on the calling thread, whoever owns the context.
    int32_t sentOn = 0;
    int32_t workerId = 0;
    std::thread([&] {
        workerId = Context::CurrentThreadId();
        context.Send([&](const std::any&) { sentOn = Context::CurrentThreadId(); }, {});
    }).join();
    EXPECT_EQ(sentOn, workerId);
}

}  // namespace
