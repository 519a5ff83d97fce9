#pragma once

// The parallel job system: persistent native arrays and parallel-for jobs on the engine's thread pool.
//
//     struct Lengths { jobs::NativeArray<glm::vec3>::ReadOnly data; jobs::NativeArray<float> result;
//                      void Execute(int i) const { result[i] = glm::length(data[i]); } };
//     jobs::Schedule(Lengths{in.AsReadOnly(), out}, count, 64).Complete();

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/jobs/JobHandle.h"
#include "platform/jobs/NativeArray.h"
#include "platform/render/ThreadPool.h"

namespace jobs {

// A job type runs Execute(index) for each index it is scheduled over, from several threads at once.
template <class J>
concept ParallelForJob = requires(const J& job, int index) {
    job.Execute(index);
};

// Schedules job over indices 0..arrayLength-1, in batches of innerloopBatchCount consecutive indices: one
// batch is one unit of work for a pool thread. The job is copied into the handle; its native arrays share
// the caller's buffers. arrayLength 0 schedules nothing; a negative length or a batch count below 1
// throws std::invalid_argument here, before anything runs.
template <ParallelForJob J>
JobHandle Schedule(J job, int arrayLength, int innerloopBatchCount) {
    if (arrayLength < 0) throw std::invalid_argument("job length must not be negative");
    if (innerloopBatchCount < 1) throw std::invalid_argument("job batch count must be at least 1");
    return JobHandle([job = std::move(job), arrayLength, innerloopBatchCount] {
        const int batches = static_cast<int>((static_cast<long long>(arrayLength) + innerloopBatchCount - 1) /
                                             innerloopBatchCount);
        render::ThreadPool::ParallelFor(batches, [&](int batch) {
            const long long begin = static_cast<long long>(batch) * innerloopBatchCount;
            const long long end = std::min<long long>(begin + innerloopBatchCount, arrayLength);
            for (long long i = begin; i < end; ++i) job.Execute(static_cast<int>(i));
        });
    });
}

}  // namespace jobs
