/*
 * Converts between pixel buffers, whose rows run bottom-up, and PNG bytes, whose rows run
 * top-down, through libpng's simplified API. Encoding clamps every pixel to 8-bit RGBA, compresses
 * in memory and hands the result to an atomic file write. Decoding reads the header first, checks
 * the claimed size against a fixed limit and against the input's length, and only then allocates
 * and reads the pixels. Failures come back as false with a log entry when encoding, and as an
 * empty buffer with an optional message when decoding.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/AtomicWrite.h"
#include "platform/engine/EngineLog.h"

namespace render {

namespace {

// NaN is replaced before the clamp: std::clamp would hand it through, and std::lround has no
// defined result for it.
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
        // Buffer row 0 is the bottom of the picture, so in an image 4 high it goes to row 3 of the
        // file.
        unsigned char* row = rgba.data() + static_cast<size_t>(pixels.height() - 1 - y) * stride;
        for (int x = 0; x < pixels.width(); ++x) {
            const glm::vec4 c = pixels.GetPixel(x, y);
            for (int i = 0; i < 4; ++i)
                row[static_cast<size_t>(x) * 4 + static_cast<size_t>(i)] = ToByte(c[i]);
        }
    }
    png_image image;
    // libpng expects the structure zeroed apart from the version, its opaque pointer included.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.width());
    image.height = static_cast<png_uint_32>(pixels.height());
    image.format = PNG_FORMAT_RGBA;
    // One compression into a buffer of the worst-case size (asking for the size first compresses twice);
    // no longjmp crosses this code.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string bytes(size, '\0');
    // size goes in as the buffer's capacity and comes back as the bytes written, which the resize
    // below trims to. A positive stride tells libpng that the first row is the top one.
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(),
                                   static_cast<png_int_32>(stride), nullptr))
        return fail(image.message);
    bytes.resize(size);
    std::string error;
    if (!engine::WriteFileAtomically(path, bytes, &error)) return fail(error);
    return true;
}

PixelBuffer DecodePNG(std::string_view bytes, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return PixelBuffer();
    };
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified API catches libpng's errors itself: no longjmp crosses this code.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return fail(std::string("not a PNG image: ") + image.message);
    // Needed for exits between the header read and png_image_finish_read, which frees libpng's
    // state itself, on failure too.
    const auto cleanup = [&] { png_image_free(&image); };
    if (image.width < 1 || image.height < 1 || image.width > kMaxDecodedSide ||
        image.height > kMaxDecodedSide) {
        cleanup();
        return fail("the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                    ", above the largest of " + std::to_string(kMaxDecodedSide) + " on a side");
    }
    // Deflate expands at most about 1032 times, and a 1-bit pixel becomes 32 bits: anything more than
    // that from these bytes is a lie in the header.
    const uint64_t rgbaBytes = uint64_t{image.width} * image.height * 4;
    // One input byte allows 1032 × 32 = 33,024 output bytes, that is 8,256 one-bit pixels at four
    // bytes each. The check has to come before the allocation below. With both sides limited
    // above, rgbaBytes is at most 2^30.
    if (rgbaBytes > uint64_t{bytes.size()} * 1032 * 32 + (1u << 16)) {
        cleanup();
        return fail("the image claims more pixels than its data can hold");
    }
    // The header read left the file's own format here; overwriting it makes libpng convert to
    // 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    const size_t stride = size_t{image.width} * 4;
    std::vector<unsigned char> rgba(static_cast<size_t>(rgbaBytes));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), static_cast<png_int_32>(stride), nullptr))
        return fail(std::string("the image data is corrupt or cut short: ") + image.message);
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    PixelBuffer pixels(width, height, TextureFormat::RGBA32);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba.data() + static_cast<size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<size_t>(x) * 4;
            // Dividing by 255 and letting SetPixel round gives back the same byte, so nothing is
            // lost on the way.
            pixels.SetPixel(x, y, glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f);
        }
    }
    return pixels;
}

}  // namespace render
