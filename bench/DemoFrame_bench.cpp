// Cost of one frame of the fog-of-war demonstration scene at 1280 × 720 with 50 wandering agents (the
// scene's 8 and 42 more alike, each with an explorer of radius 4), split by stage: scripts (physics
// steps, updates and late updates with the fog switched off), the fog calculation (the same stages with
// the fog on, less the scripts), and rendering (the render stage: cameras, the fog pass, the screen copy).
// The agents walk for 10 s of scene time first, so that they are spread and moving.
//
//   DemoFrame_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarExplorer.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "Bundles/fog_of_war/Test/PlaneMirror.h"
#include "Bundles/fog_of_war/Test/TestAI.h"
#include "Bundles/fog_of_war/Test/TestController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Render.h"
#include "support/BenchMain.h"
#include "support/FigureReporter.h"

namespace {

constexpr int kAgents = 50;
// Scene time moves by this fixed step however long a frame takes, so the 600 warm-up frames in
// Prepare are 600 / 60 = 10 s on any machine.
constexpr double kDt = 1.0 / 60.0;
using Clock = std::chrono::steady_clock;

// Stage times of the frames run since the last Reset, in seconds.
struct StageClock {
    // Both time points are overwritten in every frame; the two sums below grow until Reset.
    Clock::time_point frameStart;
    Clock::time_point renderStart;
    double scripts = 0;
    double render = 0;

    // Call this once: a second call would register the callbacks again and count each interval
    // twice. They capture this, so the clock has to outlive the frames that run them.
    void Hook() {
        // Scripts are timed from the end of the Time stage to the start of the Render stage. Work
        // done before this callback falls into neither sum and shows up as the "rest" that main
        // prints.
        engine::FrameLoop::AddStageCallback(engine::Stage::Time, INT_MAX,
                                            [this] { frameStart = Clock::now(); });
        engine::FrameLoop::AddStageCallback(engine::Stage::Render, INT_MIN, [this] {
            renderStart = Clock::now();
            scripts += std::chrono::duration<double>(renderStart - frameStart).count();
        });
        engine::FrameLoop::AddStageCallback(engine::Stage::Render, INT_MAX, [this] {
            render += std::chrono::duration<double>(Clock::now() - renderStart).count();
        });
    }
    void Reset() { scripts = render = 0; }
};

// A function-local static, so the address captured by Hook stays valid while frames run.
StageClock& Stages() {
    static StageClock clock;
    return clock;
}

// Needs the scene to be loaded, because the new agents join the list of the controller found in
// it.
void AddAgents(int count) {
    auto* controller = engine::SceneObject::Find("Controller")->GetComponent<TestController>();
    for (int i = 0; i < count; ++i) {
        auto* agent = engine::SceneObject::Create("BenchAgent_" + std::to_string(i));
        agent->transform().position(
            {engine::Random::Range(-18.0f, 18.0f), 0, engine::Random::Range(-13.0f, 13.0f)});
        agent->AddComponent<nav::NavAgent>()->speed = 3.0f;
        controller->ais.emplace_back(agent->AddComponent<TestAI>());
        auto* body = engine::SceneObject::Create("Body");
        body->transform().SetParent(&agent->transform());
        body->transform().localScale({0.8f, 0.8f, 1.0f});
        body->AddComponent<engine::SpriteRenderer>()->color = {0.2f, 0.85f, 0.9f, 1};
        body->AddComponent<PlaneMirror>()->depth = -1.0f;
        body->AddComponent<FogOfWarExplorer>()->radius = 4.0f;
    }
}

// The order matters: the pipeline comes before the scene, the seed before anything draws random
// numbers, and the agents after the scene that holds their controller.
void Prepare() {
    const auto content = std::filesystem::path(LUNVAR_SOURCE_DIR) / "content";
    std::filesystem::copy(
        content / "BuiltinResources", bench::BenchEngine::Root() / "BuiltinResources",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    render::RenderPipeline::Install();
    render::RenderPipeline::LoadPipelineAsset("RenderPipeline");
    engine::Screen::SetResolution(1280, 720);
    engine::Random::InitState(20270101);
    engine::SceneManager::LoadScene(content / "Scenes/FogOfWarDemo.json");
    // The total is kAgents only while the scene file itself holds 8 agents; change the 8 together
    // with that file.
    AddAgents(kAgents - 8);
    // The warm-up frames are timed as well, but BM_DemoFrame resets the sums before its own loop.
    Stages().Hook();
    for (int i = 0; i < 600; ++i) engine::Engine::Frame(kDt);
}

void SetFog(bool on) {
    if (FogOfWarEffect* effect = FogOfWarEffect::Instance()) effect->enabled(on);
}

// The library may call this several times while it looks for an iteration count. Each call resets
// the sums, so they cover the same frames as n, while the agents walk on from where the last call
// left them.
void BM_DemoFrame(benchmark::State& state) {
    const bool fog = state.range(0) != 0;
    SetFog(fog);
    Stages().Reset();
    for (auto _ : state) engine::Engine::Frame(kDt);
    const auto n = static_cast<double>(state.iterations());
    // Seconds over all frames become milliseconds per frame: 0.3 s over 100 frames gives 0.003 *
    // 1e3 = 3 ms.
    state.counters["scripts_ms"] = Stages().scripts / n * 1e3;
    state.counters["render_ms"] = Stages().render / n * 1e3;
    SetFog(true);
}
// ArgName and UseRealTime shape the reported names, such as "BM_DemoFrame/fog:0/real_time", which
// main looks up; change them together.
BENCHMARK(BM_DemoFrame)->ArgName("fog")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    RegisterFogOfWarModule();
    return bench::RunBenchmarks(
        argc, argv, "lunvar-demo-bench",
        [](const bench::FigureReporter& reporter) {
            const auto off = reporter.Counter("BM_DemoFrame/fog:0/real_time", "scripts_ms");
            const auto on = reporter.Counter("BM_DemoFrame/fog:1/real_time", "scripts_ms");
            const auto render = reporter.Counter("BM_DemoFrame/fog:1/real_time", "render_ms");
            const auto frame = reporter.RealTime("BM_DemoFrame/fog:1/real_time");
            // A benchmark filter can leave out one of the two runs, and then no summary is
            // printed.
            if (off && on && render && frame) {
                // The fog's share is a difference between two runs. With a frame of 10 ms,
                // scripts_ms of 3 without fog and 5 with it, and rendering of 4, it prints scripts
                // 3, fog 2, rendering 4 and rest 10 - 5 - 4 = 1.
                std::printf(
                    "demo frame, 1280 x 720, %d agents: %.3f ms = scripts %.3f + fog calculation %.3f + "
                    "rendering %.3f ms (rest %.3f)\n",
                    kAgents, *frame, *off, *on - *off, *render, *frame - *on - *render);
            }
        },
        Prepare);
}
