// The client: boots the engine on the installed content, loads the launch scene (or the one --scene names)
// and runs the frame loop until it is interrupted or the application quits, showing the frames in a window
// when there is a display and writing them as PNG images with --capture.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "apps/lunvar/ConsoleEcho.h"
#include "apps/lunvar/FrameOutputs.h"
#include "apps/lunvar/LaunchOptions.h"
#include "apps/lunvar/LaunchProgress.h"
#include "apps/lunvar/ProgressLine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/render/Pipeline.h"

namespace {

std::atomic<bool> g_stop = false;

void OnSignal(int) {
    g_stop = true;
}

// A fault of the command line or of the folders it names: one line, no stack, exit 2.
int Refuse(const std::exception& e) {
    std::cerr << "lunvar: " << e.what() << " (lunvar --help lists the options)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    lunvar::LaunchOptions options;
    try {
        options = lunvar::ParseLaunchOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        return Refuse(e);
    }
    if (options.help) {
        std::cout << lunvar::LaunchUsage();
        return 0;
    }
    engine::BootOptions boot;
    try {
        boot = lunvar::MakeBootOptions(options);
    } catch (const std::invalid_argument& e) {
        return Refuse(e);
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A reader of the progress line that goes away (`lunvar | head -1`) must not end the client.
    std::signal(SIGPIPE, SIG_IGN);

    engine::EngineLog::SetEchoToTerminal(true);
    std::optional<lunvar::LaunchProgress> progress;
    std::optional<lunvar::ConsoleEcho> echo;
    std::optional<lunvar::FrameOutputs> outputs;
    try {
        lunvar::RegisterModules();
        engine::Engine::Boot(boot);
        try {
            outputs.emplace(options);
        } catch (const std::runtime_error& e) {
            engine::Engine::Shutdown();
            std::cerr << "lunvar: " << e.what() << "\n";
            return 2;
        }
        engine::Scene& scene = lunvar::LoadStartScene(options);
        // The launch as a headless run shows it: the loading view as one progress line on stdout.
        progress.emplace(
            std::make_unique<lunvar::ProgressLine>(stdout, stderr, ::isatty(STDOUT_FILENO) == 1));
        progress->Follow(scene);
        // The launch's own lines go to the console; a headless run shows them too.
        echo.emplace([&progress](std::string_view line) { progress->line().WriteNote(line); });
        // From the first frame on, every frame is rendered with the features the content's pipeline asset
        // names; a headless run that captures nothing has no one to render for.
        if (outputs->showsFrames()) render::RenderPipeline::Install();
        render::RenderPipeline::LoadPipelineAsset("RenderPipeline");
    } catch (const std::exception& e) {
        engine::EngineLog::LogException(e);
        echo.reset();
        progress.reset();
        outputs.reset();
        engine::Engine::Shutdown();
        return 1;
    }
    const auto frames = engine::Engine::Run(options.frames, &g_stop, options.dt.value_or(0.0));
    echo->Refresh();
    echo.reset();
    progress->Finish();
    engine::EngineLog::Log("frame loop stopped after " + std::to_string(frames) + " frames");
    outputs.reset();
    engine::Engine::Shutdown();
    progress.reset();
    return 0;
}
