#include "platform/render/Png.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/AtomicWrite.h"
#include "platform/engine/EngineLog.h"

namespace render {

namespace {

unsigned char ToByte(float v) {
    const float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    return static_cast<unsigned char>(std::lround(c * 255.0f));
}

}  // namespace

bool EncodeToPNG(const PixelBuffer& pixels, const std::filesystem::path& path) {
    const auto fail = [&](const std::string& why) {
        engine::EngineLog::LogError("EncodeToPNG: cannot write " + path.string() + ": " + why);
        return false;
    };
    if (pixels.width() < 1 || pixels.height() < 1) return fail("the image is empty");
    const size_t stride = static_cast<size_t>(pixels.width()) * 4;
    std::vector<unsigned char> rgba(stride * static_cast<size_t>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y) {
        unsigned char* row = rgba.data() + static_cast<size_t>(pixels.height() - 1 - y) * stride;
        for (int x = 0; x < pixels.width(); ++x) {
            const glm::vec4 c = pixels.GetPixel(x, y);
            for (int i = 0; i < 4; ++i)
                row[static_cast<size_t>(x) * 4 + static_cast<size_t>(i)] = ToByte(c[i]);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = PNG_FORMAT_RGBA;
    // The simplified API sizes the output first, then writes into it; no longjmp crosses this code.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), static_cast<png_int_32>(stride),
                                   nullptr))
        return fail(image.message);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(),
                                   static_cast<png_int_32>(stride), nullptr))
        return fail(image.message);
    bytes.resize(size);
    std::string error;
    if (!engine::WriteFileAtomically(path, bytes, &error)) return fail(error);
    return true;
}

}  // namespace render
