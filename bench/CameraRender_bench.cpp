// Cost of one 1280 × 720 frame of the render pipeline: an orthographic camera over 1000 alpha-blended
// sprites (64 × 64 texels, 0.64 units, about 50 × 50 screen pixels each, overlapping, with mixed
// sorting orders) plus the copy into the screen image, with 1 thread (the floor) and with the pool's
// default thread count. Also one 1000-sprite frame with opaque materials (depth written, no blending).
// Prints the time per frame, sprites per second, allocations per frame, and the speed-up of the
// default thread count over one thread.
//
//   CameraRender_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Texture.h"
#include "platform/render/Render.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

constexpr int kSprites = 1000;

// The scene for one run; destroyed at its end so that runs do not add up.
struct SpriteScene {
    engine::SceneObject* root = nullptr;

    explicit SpriteScene(bool opaque) {
        engine::Screen::SetResolution(1280, 720);
        root = engine::SceneObject::Create("BenchRoot");
        auto* cameraObject = engine::SceneObject::Create("Camera");
        cameraObject->transform().SetParent(&root->transform());
        cameraObject->transform().position({0, 0, -10});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 4.8f;  // 75 pixels per unit
        auto* texture = engine::Asset::Create<engine::Texture>();
        texture->width = 64;
        texture->height = 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                texture->pixels().SetPixel(x, y, {x / 63.0f, y / 63.0f, 0.5f, ((x ^ y) & 8) ? 1.0f : 0.5f});
        texture->Apply();
        auto* material = engine::Asset::Create<engine::Material>();
        material->renderQueue = opaque ? 2000 : 3000;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-8.5f, 8.5f);
        std::uniform_real_distribution<float> y(-4.8f, 4.8f);
        std::uniform_real_distribution<float> z(-2.0f, 2.0f);
        for (int i = 0; i < kSprites; ++i) {
            auto* object = engine::SceneObject::Create("Sprite");
            object->transform().SetParent(&root->transform());
            object->transform().position({x(random), y(random), z(random)});
            auto* sprite = object->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = texture;
            sprite->sharedMaterial(material);
            sprite->sortingOrder(i % 4);
            sprite->color = {1, 1, 1, 0.9f};
        }
    }
    ~SpriteScene() { engine::Object::DestroyImmediate(root); }
};

void BM_SpriteFrame(benchmark::State& state) {
    const bool opaque = state.range(0) != 0;
    render::ThreadPool::SetThreadCount(static_cast<int>(state.range(1)));
    SpriteScene scene(opaque);
    render::RenderPipeline::RenderFrame();
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) render::RenderPipeline::RenderFrame();
    const auto allocated = static_cast<double>(bench::Allocations() - allocations);
    state.counters["allocs/frame"] = allocated / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSprites);
    render::ThreadPool::SetThreadCount(0);
}
BENCHMARK(BM_SpriteFrame)
    ->ArgNames({"opaque", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::BenchEngine::Boot("lunvar-camera-bench");
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto one = reporter.RealTime("BM_SpriteFrame/opaque:0/threads:1/real_time");
    const auto all = reporter.RealTime("BM_SpriteFrame/opaque:0/threads:0/real_time");
    if (one && all && *all > 0)
        std::printf("1000 blended sprites at 1280 x 720: %.2f ms per frame on %d threads, %.2fx one thread\n",
                    *all, render::ThreadPool::ThreadCount(), *one / *all);
    bench::BenchEngine::ShutDown();
    benchmark::Shutdown();
    return 0;
}
