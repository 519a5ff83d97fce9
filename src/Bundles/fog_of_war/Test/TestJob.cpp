/*
 * OnCreate allocates and fills the arrays, Update runs the job over them each frame, and OnDestroy
 * releases them.
 */
#include "Bundles/fog_of_war/Test/TestJob.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Random.h"
#include "platform/jobs/Jobs.h"

namespace {

// The number of consecutive indices handed out as one piece of work.
constexpr int kBatch = 64;

}  // namespace

// Each call reads and writes index i alone, so batches can run side by side without a lock. The
// vector (2, 3, 6) gives 7.
void MyParallelJob::Execute(int i) const {
    const glm::vec3 v = data[i];
    result[i] = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void TestJob::ReadFields(const engine::FieldReader& reader) {
    reader.Read("DataCount", DataCount);
}

void TestJob::OnCreate() {
    const int count = std::max<int32_t>(DataCount, 0);
    m_JobDatas = jobs::NativeArray<glm::vec3>(count, jobs::Allocator::Persistent);
    m_JobResults = jobs::NativeArray<float>(count, jobs::Allocator::Persistent);
    for (int i = 0; i < count; ++i) {
        m_JobDatas[i] = glm::vec3(static_cast<float>(engine::Random::Range(1, 100)),
                                  static_cast<float>(engine::Random::Range(1, 100)),
                                  static_cast<float>(engine::Random::Range(1, 100)));
    }
}

void TestJob::Update() {
    if (!m_JobDatas.IsCreated()) return;
    const MyParallelJob job{m_JobDatas.AsReadOnly(), m_JobResults};
    // Waiting here means that the results are ready when Update returns and that no job still uses
    // the arrays when OnDestroy disposes of them.
    jobs::Schedule(job, m_JobDatas.Length(), kBatch).Complete();
}

void TestJob::OnDestroy() {
    m_JobDatas.Dispose();
    m_JobResults.Dispose();
}
