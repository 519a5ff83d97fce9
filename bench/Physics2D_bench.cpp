// Cost of one overlap query of a box collider among N boxes (half of them rotated), into a 10-slot buffer:
// with every fourth box overlapping the queried one (the buffer fills and the scan stops) and with none
// overlapping (every box is tested), against a query among no other colliders as the floor. Prints per query
// the time and the allocations (counted by the operator new of this binary).
//
//   Physics2D_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/ContactFilter2D.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"

namespace {

void BM_OverlapCollider(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool hits = state.range(1) != 0;
    engine::SceneObject* root = engine::SceneObject::Create("Colliders");
    auto* self = root->AddComponent<engine::BoxCollider2D>();
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Box" + std::to_string(i));
        o->transform().SetParent(&root->transform(), false);
        // Every fourth box overlaps the queried one; the others lie apart.
        const float x = hits && i % 4 == 0 ? 0.5f : 3.0f + static_cast<float>(i);
        o->transform().localPosition({x, 0.25f, 0});
        o->transform().localEulerAngles({0, 0, i % 2 == 0 ? 30.0f : 0.0f});
        o->AddComponent<engine::BoxCollider2D>();
    }
    engine::ContactFilter2D filter;
    filter.useTriggers = true;
    std::array<engine::Collider2D*, 10> buffer{};

    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(self->OverlapCollider(filter, buffer));
    state.counters["allocs/query"] =
        static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(state.iterations());
    engine::Object::DestroyImmediate(root);
}
BENCHMARK(BM_OverlapCollider)
    ->ArgNames({"colliders", "hits"})
    ->Args({0, 0})
    ->Args({1000, 1})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::BenchEngine::Boot("lunvar-physics2d-bench");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        bench::BenchEngine::ShutDown();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::BenchEngine::ShutDown();
    return 0;
}
