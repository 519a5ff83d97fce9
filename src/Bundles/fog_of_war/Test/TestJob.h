#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/jobs/NativeArray.h"

// The length of each of a batch of vectors, computed by the parallel job system.
struct MyParallelJob {
    jobs::NativeArray<glm::vec3>::ReadOnly data;
    jobs::NativeArray<float> result;

    void Execute(int i) const;
};

// A small check of the job system: DataCount random vectors (whole numbers 1..99 per component) whose
// lengths are computed each frame by MyParallelJob in batches of 64, waited for at once. Authored field:
// "DataCount" (negative counts as 0). The arrays live from creation to destruction. Main thread only.
class TestJob : public engine::Behaviour {
public:
    int32_t DataCount = 0;

    void ReadFields(const engine::FieldReader& reader) override;
    const jobs::NativeArray<glm::vec3>& jobDatas() const { return m_JobDatas; }
    const jobs::NativeArray<float>& jobResults() const { return m_JobResults; }

protected:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    jobs::NativeArray<glm::vec3> m_JobDatas;
    jobs::NativeArray<float> m_JobResults;
};
