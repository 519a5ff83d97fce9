/*
 * Saves due frames as PNG files from a render-stage callback that lives as long as the object.
 * Each call to Capture passes the frame filter, gets an image, makes the folder once and writes
 * the file. A failure sets a stop flag that nothing clears, so later calls return at once.
 */
#include "platform/display/FrameCapture.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "platform/render/Png.h"

namespace display {

FrameCapture::FrameCapture(std::filesystem::path folder, int every, ScreenSource source)
    : _folder(std::move(folder)), _every(every), _source(std::move(source)) {
    // Checked before the callback is added: a throwing constructor runs no destructor, so the
    // callback would never be removed.
    if (every < 1) throw engine::ArgumentOutOfRangeException("a frame capture needs every >= 1");
    _callback = engine::FrameLoop::AddStageCallback(engine::Stage::Render, kAfterRenderOrder,
                                                    [this] { Capture(engine::Time::frameCount()); });
}

FrameCapture::~FrameCapture() {
    engine::FrameLoop::RemoveStageCallback(_callback);
}

std::filesystem::path FrameCapture::FileName(int64_t frame) {
    char name[40];
    // Six digits is a minimum width. The longest int64_t takes 20 characters, so the name needs at
    // most 31 bytes.
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

void FrameCapture::Capture(int64_t frame) {
    // With _every at 5, frames 5 and 10 pass; frame 0 would pass the remainder test too, hence the
    // lower bound.
    if (_stopped || frame < 1 || frame % _every != 0) return;
    const render::PixelBuffer* image = _source ? _source() : nullptr;
    if (image == nullptr) return;
    if (!_folderMade) {
        std::error_code ec;
        std::filesystem::create_directories(_folder, ec);
        if (ec || !std::filesystem::is_directory(_folder)) {
            _stopped = true;
            engine::EngineLog::LogError("frame capture: cannot create the folder " + _folder.string() + ": " +
                                        (ec ? ec.message() : std::string("not a folder")) +
                                        "; no more frames are captured");
            return;
        }
        _folderMade = true;
    }
    // EncodeToPNG reports its own failure in the engine log.
    if (!render::EncodeToPNG(*image, _folder / FileName(frame))) {
        _stopped = true;
        engine::EngineLog::Log("frame capture stopped at frame " + std::to_string(frame));
        return;
    }
    ++_written;
}

}  // namespace display
