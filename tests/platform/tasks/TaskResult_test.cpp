#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/tasks/Tasks.h"
#include "support/FramePump.h"

// Bundle and module bytes pass through tasks: a result is copied only for an awaiter that shares it.
namespace {

using tasks::Task;
using TaskResultTest = tasks::test::TasksTest;

constexpr std::size_t kMiB = 1024 * 1024;

// A megabyte of bytes that counts its copies.
struct Payload {
    static inline int copies = 0;
    std::vector<unsigned char> bytes;

    Payload() = default;
    explicit Payload(std::size_t size) : bytes(size, 0x5a) {}
    Payload(const Payload& other) : bytes(other.bytes) { ++copies; }
    Payload(Payload&&) noexcept = default;
    Payload& operator=(const Payload& other) {
        bytes = other.bytes;
        ++copies;
        return *this;
    }
    Payload& operator=(Payload&&) noexcept = default;
};

// Finishes after the given number of frames; 0: before the call returns.
Task<Payload> Load(int frames) {
    if (frames > 0) co_await tasks::DelayFrame(frames);
    co_return Payload(kMiB);
}

TEST_F(TaskResultTest, AnOnlyAwaiterReceivesTheResultMovedNotCopied) {
    Payload::copies = 0;
    std::vector<std::size_t> sizes;
    auto body = [&]() -> Task<> {
        sizes.push_back((co_await Load(2)).bytes.size());
        sizes.push_back((co_await Load(0)).bytes.size());  // finished before it is awaited
        const auto [canceled, payload] = co_await Load(1).SuppressCancellationThrow();
        sizes.push_back(canceled ? 0 : payload.bytes.size());
        std::vector<Task<Payload>> both;
        both.push_back(Load(1));
        both.push_back(Load(0));
        for (const Payload& p : co_await tasks::WhenAll(std::move(both))) sizes.push_back(p.bytes.size());
    };
    auto task = body();
    ASSERT_TRUE(lunvar::test::RunUntilDone(task));
    task.GetResult();
    EXPECT_EQ(sizes, (std::vector<std::size_t>(5, kMiB)));
    EXPECT_EQ(Payload::copies, 0);
}

TEST_F(TaskResultTest, AwaitersThatShareTheResultEachGetIt) {
    Payload::copies = 0;
    std::vector<std::size_t> sizes;
    // Separate statements: GCC 12 miscompiles co_await inside a conditional expression.
    auto await = [&](Task<Payload>& task, bool handOver) -> Task<> {
        Payload p;
        if (handOver) {
            p = co_await std::move(task);
        } else {
            p = co_await task;
        }
        sizes.push_back(p.bytes.size());
    };

    // The owner keeps the task: the awaiter copies, the owner still reads the result.
    auto kept = Load(1);
    auto first = await(kept, false);
    ASSERT_TRUE(lunvar::test::RunUntilDone(first));
    EXPECT_EQ(kept.GetResult().bytes.size(), kMiB);
    EXPECT_EQ(Payload::copies, 1);

    // Two awaiters, the owner handing the task to the second: the first copies, the last one moves.
    auto shared = Load(1);
    auto a = await(shared, false);
    auto b = await(shared, true);
    EXPECT_FALSE(shared.IsValid());
    ASSERT_TRUE(lunvar::test::RunUntilDone(b));
    EXPECT_EQ(Payload::copies, 2);

    // A completion source may hand out more tasks, so each of its awaiters gets a copy.
    tasks::CompletionSource<Payload> source;
    auto fromSource = [&]() -> Task<> { sizes.push_back((co_await source.Task()).bytes.size()); };
    auto c = fromSource();
    auto d = fromSource();
    source.TrySetResult(Payload(kMiB));
    EXPECT_EQ(Payload::copies, 4);
    EXPECT_EQ(source.Task().GetResult().bytes.size(), kMiB);

    EXPECT_EQ(sizes, (std::vector<std::size_t>(5, kMiB)));
}

}  // namespace
