#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>

#include "platform/jobs/Jobs.h"
#include "platform/render/ThreadPool.h"
#include "support/EngineFixture.h"

namespace {

struct Lengths {
    jobs::NativeArray<glm::vec3>::ReadOnly data;
    jobs::NativeArray<float> result;
    void Execute(int i) const {
        result[i] = std::sqrt(data[i].x * data[i].x + data[i].y * data[i].y + data[i].z * data[i].z);
    }
};

struct CountVisits {
    jobs::NativeArray<int> visits;
    void Execute(int i) const { ++visits[i]; }
};

struct ThrowsAt {
    int bad;
    jobs::NativeArray<int> visits;
    void Execute(int i) const {
        if (i == bad) throw std::runtime_error("bad index");
        visits[i] = 1;
    }
};

// The pool lives with the engine: booted, so that its workers are joined at the end of each case.
class Jobs : public lunvar::test::EngineTest {};

}  // namespace

TEST_F(Jobs, ParallelForMatchesAPlainLoopAtBatchEdges) {
    for (int threads : {1, 0}) {
        render::ThreadPool::SetThreadCount(threads);
        for (int count : {0, 1, 63, 64, 65, 129, 5000}) {
            jobs::NativeArray<glm::vec3> data(count, jobs::Allocator::Persistent);
            jobs::NativeArray<float> result(count, jobs::Allocator::Persistent);
            for (int i = 0; i < count; ++i)
                data[i] = glm::vec3(float(i % 97 + 1), float(i % 13 + 1), float(i % 7 + 1));
            jobs::Schedule(Lengths{data.AsReadOnly(), result}, count, 64).Complete();
            for (int i = 0; i < count; ++i) {
                const glm::vec3 v = data[i];
                ASSERT_EQ(result[i], std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)) << count << " #" << i;
            }
            data.Dispose();
            result.Dispose();
        }
    }
    render::ThreadPool::SetThreadCount(0);
}

TEST_F(Jobs, EveryIndexRunsOnceWhateverTheBatchAndNothingBeforeComplete) {
    for (int batch : {1, 7, 64, 1000}) {
        jobs::NativeArray<int> visits(300, jobs::Allocator::Persistent);
        jobs::JobHandle handle = jobs::Schedule(CountVisits{visits}, 300, batch);
        EXPECT_FALSE(handle.IsCompleted());
        EXPECT_EQ(visits[0], 0);
        handle.Complete();
        handle.Complete();  // the second does not run the work again
        EXPECT_TRUE(handle.IsCompleted());
        for (int i = 0; i < 300; ++i) ASSERT_EQ(visits[i], 1) << "batch " << batch << " #" << i;
    }
}

TEST_F(Jobs, BadScheduleArgumentsThrowBeforeRunning) {
    jobs::NativeArray<int> visits(4, jobs::Allocator::Persistent);
    EXPECT_THROW(jobs::Schedule(CountVisits{visits}, -1, 64), std::invalid_argument);
    EXPECT_THROW(jobs::Schedule(CountVisits{visits}, 4, 0), std::invalid_argument);
    EXPECT_EQ(visits[0], 0);
}

TEST_F(Jobs, AnExecuteThatThrowsReachesComplete) {
    jobs::NativeArray<int> visits(200, jobs::Allocator::Persistent);
    jobs::JobHandle handle = jobs::Schedule(ThrowsAt{150, visits}, 200, 64);
    EXPECT_THROW(handle.Complete(), std::runtime_error);
    EXPECT_TRUE(handle.IsCompleted());
    // Batches without the bad index ran.
    EXPECT_EQ(visits[0], 1);
}

TEST(NativeArray, CopiesShareOneBufferAndDisposeReachesThemAll) {
    jobs::NativeArray<float> a(3, jobs::Allocator::Persistent);
    EXPECT_EQ(a[2], 0.0f);  // cleared
    jobs::NativeArray<float> b = a;
    b[1] = 5.0f;
    EXPECT_EQ(a[1], 5.0f);
    auto view = a.AsReadOnly();
    a.Dispose();
    a.Dispose();
    EXPECT_FALSE(b.IsCreated());
    EXPECT_EQ(b.Length(), 0);
    EXPECT_THROW(b[1], std::out_of_range);
    EXPECT_THROW(view[0], std::out_of_range);
    // Out of range on a live array, and a default array.
    jobs::NativeArray<int> c(2, jobs::Allocator::Persistent);
    EXPECT_THROW(c[2], std::out_of_range);
    EXPECT_THROW(c[-1], std::out_of_range);
    EXPECT_THROW(jobs::NativeArray<int>()[0], std::out_of_range);
    EXPECT_THROW(jobs::NativeArray<int>(-1, jobs::Allocator::Persistent), std::invalid_argument);
    // A job on a disposed array fails at Complete, not with freed memory.
    jobs::NativeArray<int> gone(10, jobs::Allocator::Persistent);
    jobs::JobHandle handle = jobs::Schedule(CountVisits{gone}, 10, 4);
    gone.Dispose();
    EXPECT_THROW(handle.Complete(), std::out_of_range);
}
