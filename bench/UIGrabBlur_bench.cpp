// The UI grab-pass blur (copy into the blur target, vertical pass, horizontal pass) on a full HD camera
// image, against OpenCV's GaussianBlur with the same kernel (and, at render scale 0.5, its bilinear
// resize first), on one thread and on all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "Scripts/GlassBlur/GaussianBlurShader.h"
#include "Scripts/GlassBlur/UIGrabPassRenderPass.h"
#include "platform/engine/Material.h"
#include "platform/render/Render.h"
#include "support/BenchMain.h"
#include "support/FigureReporter.h"

namespace {

// The OpenCV side passes these two to cv::Mat and the grab side to the camera descriptor, so both
// blur the same number of pixels.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kSigma = 3.0f;

// hardware_concurrency may return 0 when the count is unknown; the max keeps the result at 1 or
// more.
int AllThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A camera image with detail everywhere, the same for both sides.
const std::vector<std::uint8_t>& Image() {
    // Built once, on the first call. Both benchmarks make that call before their timed loop, so
    // filling the image is not measured.
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = &bytes[(static_cast<size_t>(y) * kWidth + x) * 4];
                // Each colour channel follows its own pattern, wrapped to a byte: at x = 10, y =
                // 20 the pixel is 130, 30, 100 with alpha 255.
                p[0] = static_cast<std::uint8_t>((x * 7 + y * 3) & 255);
                p[1] = static_cast<std::uint8_t>((x ^ y) & 255);
                p[2] = static_cast<std::uint8_t>((y * 5) & 255);
                p[3] = 255;
            }
        return bytes;
    }();
    return image;
}

// args: render scale in percent, threads (0 for all).
void BM_GrabBlur(benchmark::State& state) {
    using namespace render;
    // The scale arrives as a whole percentage because benchmark arguments are integers: 50 becomes
    // 0.5.
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const int threads = state.range(1) == 0 ? AllThreads() : static_cast<int>(state.range(1));
    ThreadPool::SetThreadCount(threads);
    GlassBlur::RegisterGaussianBlurShader();
    const RenderTextureDescriptor cameraDescriptor{kWidth, kHeight, 0, TextureFormat::RGBA32,
                                                   FilterMode::Bilinear};
    RenderTexture camera(cameraDescriptor);
    // Copies the whole image in one go, so the camera's colour buffer has to hold 1920 * 1080 * 4
    // = 8294400 bytes with no padding between rows.
    std::memcpy(camera.color().data(), Image().data(), Image().size());
    const RenderTextureDescriptor d = UIGrabPassRenderPass::BlurDescriptor(cameraDescriptor, scale);
    // The targets are made once, outside the loop, so the timing covers the passes and not the
    // construction of textures.
    RenderTexture vertical(d);
    RenderTexture horizontal(d);
    RenderTexture cache(d);
    engine::Material material(GlassBlur::GaussianBlurShaderName);
    material.SetFloat("_BlurSigma", kSigma);
    for (auto _ : state) {
        // Each iteration starts again from the camera, so the blur does not build up from frame to
        // frame. The first copy has no material and brings the image to the target size; passes 0
        // and 1 then each read the previous target and write the next one, never the one they
        // read.
        RenderContext::Blit(Bind(&camera), vertical);
        RenderContext::Blit(Bind(&vertical), horizontal, &material, 0);
        RenderContext::Blit(Bind(&horizontal), cache, &material, 1);
        benchmark::DoNotOptimize(cache.color().data());
    }
    // Counts pixels of the blur target, not of the camera, so the rate at a smaller scale refers
    // to the smaller image.
    state.SetItemsProcessed(state.iterations() * d.width * d.height);
    ThreadPool::SetThreadCount(0);
}
// Wall time is used because the work may run on several threads, whose CPU time the calling thread
// does not show. It also adds "/real_time" to the run names, which PrintRatios relies on, as it
// does on the argument names and on milliseconds.
BENCHMARK(BM_GrabBlur)
    ->ArgNames({"scale%", "threads"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCvBlur(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const int threads = state.range(1) == 0 ? AllThreads() : static_cast<int>(state.range(1));
    // For OpenCV, 0 means running sequentially without its thread pool, which is what the
    // one-thread case needs.
    cv::setNumThreads(threads == 1 ? 0 : threads);
    // The Mat wraps the shared image without copying it. Its constructor takes a non-const
    // pointer, hence the cast; the image is only read as a source below.
    const cv::Mat camera(kHeight, kWidth, CV_8UC4, const_cast<std::uint8_t*>(Image().data()));
    const render::RenderTextureDescriptor d = UIGrabPassRenderPass::BlurDescriptor(
        {kWidth, kHeight, 0, render::TextureFormat::RGBA32, render::FilterMode::Bilinear}, scale);
    // Half the kernel's length, rounded down, is the radius: 19 weights would give 9, and 2 * 9 +
    // 1 = 19 again. The form 2 * radius + 1 is odd, as GaussianBlur requires.
    const int radius = static_cast<int>(GlassBlur::GaussianKernel(kSigma).size() / 2);
    // Declared outside the loop so that later iterations reuse the buffers the first one
    // allocated.
    cv::Mat scaled;
    cv::Mat blurred;
    for (auto _ : state) {
        const cv::Mat* source = &camera;
        // At full size the camera is blurred directly, with no resize added to the time.
        if (d.width != kWidth) {
            cv::resize(camera, scaled, cv::Size(d.width, d.height), 0, 0, cv::INTER_LINEAR);
            source = &scaled;
        }
        cv::GaussianBlur(*source, blurred, cv::Size(2 * radius + 1, 2 * radius + 1), kSigma, kSigma,
                         cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(blurred.data);
    }
    state.SetItemsProcessed(state.iterations() * d.width * d.height);
    // A negative count restores OpenCV's default, so the setting does not carry over to later
    // runs.
    cv::setNumThreads(-1);
}
// Keep these arguments equal to those of BM_GrabBlur: a run without its counterpart gets no line
// in the summary.
BENCHMARK(BM_OpenCvBlur)
    ->ArgNames({"scale%", "threads"})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({50, 1})
    ->Args({50, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void PrintRatios(const bench::FigureReporter& reporter) {
    std::printf("\nsigma %.1f, 1920 x 1080 camera image (time per frame, ours / OpenCV)\n", kSigma);
    for (const char* scale : {"100", "50"}) {
        for (const char* threads : {"1", "0"}) {
            // Rebuilds the names the runs were reported under, such as
            // "BM_GrabBlur/scale%:50/threads:0/real_time".
            const std::string args = std::string("/scale%:") + scale + "/threads:" + threads;
            const auto ours = reporter.RealTime("BM_GrabBlur" + args + "/real_time");
            const auto theirs = reporter.RealTime("BM_OpenCvBlur" + args + "/real_time");
            // A benchmark filter may have left out either side, and then there is no ratio to
            // print.
            if (!ours || !theirs) continue;
            // A ratio below 1 means this blur took less time than OpenCV: 4 ms against 8 ms prints
            // 0.50.
            std::printf("scale %s%% %-11s ours %7.2f ms  OpenCV %7.2f ms  ratio %5.2f\n", scale,
                        std::string(threads) == "1" ? "1 thread" : "all threads", *ours, *theirs,
                        *ours / *theirs);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "lunvar-grab-blur-bench", PrintRatios);
}
