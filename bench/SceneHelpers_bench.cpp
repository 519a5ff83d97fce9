// The scene helpers on their hot paths: Util::OverlapCollider among N boxes with the other collider last
// (so the shared 10-slot buffer is read whole), against the engine's own query into a caller's buffer as
// the floor; and Util::SetAlpha over a UI hierarchy of N objects with and without its children. Prints per
// call the time and the allocations (counted by the operator new of this binary).
//
//   SceneHelpers_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "Lib/Base/Util/Util.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/ContactFilter2D.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"

namespace {

void Report(benchmark::State& state, std::uint64_t allocationsBefore) {
    state.counters["allocs/call"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                    static_cast<double>(state.iterations());
}

// Every box overlaps the queried one; the one looked for is enabled last.
engine::SceneObject* Boxes(int count, engine::BoxCollider2D*& self, engine::BoxCollider2D*& last) {
    engine::SceneObject* root = engine::SceneObject::Create("Colliders");
    self = root->AddComponent<engine::BoxCollider2D>();
    last = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Box" + std::to_string(i));
        o->transform().SetParent(&root->transform(), false);
        o->transform().localPosition({0.001f * static_cast<float>(i), 0.25f, 0});
        last = o->AddComponent<engine::BoxCollider2D>();
    }
    return root;
}

void BM_UtilOverlapCollider(benchmark::State& state) {
    engine::BoxCollider2D* self = nullptr;
    engine::BoxCollider2D* last = nullptr;
    engine::SceneObject* root = Boxes(static_cast<int>(state.range(0)), self, last);
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(Util::OverlapCollider(*self, *last));
    Report(state, allocations);
    engine::Object::DestroyImmediate(root);
}
BENCHMARK(BM_UtilOverlapCollider)->ArgName("colliders")->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_EngineOverlapQuery(benchmark::State& state) {
    engine::BoxCollider2D* self = nullptr;
    engine::BoxCollider2D* last = nullptr;
    engine::SceneObject* root = Boxes(static_cast<int>(state.range(0)), self, last);
    engine::ContactFilter2D filter;
    filter.useTriggers = true;
    std::array<engine::Collider2D*, 10> buffer{};
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(self->OverlapCollider(filter, buffer));
    Report(state, allocations);
    engine::Object::DestroyImmediate(root);
}
BENCHMARK(BM_EngineOverlapQuery)->ArgName("colliders")->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A panel of N objects, each with a canvas renderer and a sprite renderer, ten to a level.
void BM_SetAlpha(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool includeChild = state.range(1) != 0;
    engine::SceneObject* root = engine::SceneObject::Create("Panel");
    root->AddComponent<engine::CanvasRenderer>();
    engine::Transform* parent = &root->transform();
    for (int i = 1; i < count; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Item" + std::to_string(i));
        o->transform().SetParent(parent, false);
        o->AddComponent<engine::CanvasRenderer>();
        o->AddComponent<engine::SpriteRenderer>();
        if (i % 10 == 0) parent = &o->transform();
    }
    float alpha = 0;
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) {
        alpha = alpha > 0.5f ? 0.0f : alpha + 0.01f;
        Util::SetAlpha(root->transform(), alpha, includeChild);
    }
    Report(state, allocations);
    engine::Object::DestroyImmediate(root);
}
BENCHMARK(BM_SetAlpha)
    ->ArgNames({"objects", "includeChild"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::BenchEngine::Boot("lunvar-scene-helpers-bench");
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
