#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/display/ScreenSource.h"

namespace display {

// Writes the screen image of every N-th frame as a PNG file, DIR/frame-000001.png (the engine's frame
// number, six digits or more), for headless runs that a person or a test looks at afterwards.
//
// Main thread only. While it lives, a render-stage callback (at kAfterRenderOrder) captures each due
// frame; destroy it before the engine shuts down or after, as the run ends. The folder is created with
// the first image. Each file is written under a temporary name and renamed, so a reader never finds a
// cut image. The first failure (the folder cannot be made, a full disk) is one error in the engine log,
// and capturing stops for the rest of the run. A frame without an image (a null source) writes nothing.
class FrameCapture {
public:
    // every: capture frames every, 2 × every, ...; throws engine::ArgumentOutOfRangeException below 1.
    FrameCapture(std::filesystem::path folder, int every, ScreenSource source = PipelineScreen());
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // What the render-stage callback does with engine::Time::frameCount().
    void Capture(int64_t frame);

    bool stopped() const { return _stopped; }
    int64_t written() const { return _written; }
    // frame-000042.png
    static std::filesystem::path FileName(int64_t frame);

private:
    const std::filesystem::path _folder;
    const int _every;
    const ScreenSource _source;
    int _callback = 0;
    bool _stopped = false;
    bool _folderMade = false;
    int64_t _written = 0;
};

}  // namespace display
