// Cost of the frame outputs per 1280 × 720 frame: writing the screen as a PNG file (what --capture adds
// to every captured frame, on the main thread) and, when DISPLAY names a display, showing it in the
// window. The image is a gradient with some noise, so that the PNG's compression has work like a game
// frame's.
//
//   FrameOutput_bench [benchmark flags]          DISPLAY=:N FrameOutput_bench  (also the window)

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/display/FrameCapture.h"
#include "platform/display/ScreenWindow.h"
#include "support/BenchEngine.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const render::PixelBuffer& Frame() {
    static const render::PixelBuffer image = [] {
        render::PixelBuffer p(kWidth, kHeight, render::TextureFormat::RGBA32);
        uint32_t seed = 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const float noise = static_cast<float>(seed >> 28) / 255.0f;
                p.SetPixel(x, y, {static_cast<float>(x) / kWidth, static_cast<float>(y) / kHeight, noise, 1});
            }
        }
        return p;
    }();
    return image;
}

void BM_CapturePng(benchmark::State& state) {
    const auto* image = &Frame();
    display::FrameCapture capture(bench::BenchEngine::Root() / "frames", 1, [image] { return image; });
    int64_t frame = 0;
    // Eight names over and over: the disk holds a few files, each replaced as a capture replaces it.
    for (auto _ : state) capture.Capture(frame++ % 8 + 1);
    if (capture.stopped()) state.SkipWithError("the capture stopped (see the engine log)");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapturePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowPresent(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("DISPLAY is not set: no window to show frames in");
        return;
    }
    const auto* image = &Frame();
    std::string error;
    auto window = display::ScreenWindow::Open(&error, [image] { return image; });
    if (window == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) window->Present();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::BenchEngine::Boot("frame-output-bench");
    benchmark::RunSpecifiedBenchmarks();
    bench::BenchEngine::ShutDown();
    benchmark::Shutdown();
    return 0;
}
