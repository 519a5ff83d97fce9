// Decodes arbitrary bytes as a PNG image: never crashes nor allocates beyond what the bytes can stand
// for, says why it refuses, and whatever it accepts is a whole RGBA32 image within the size limit.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platform/render/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_support::Check;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const render::PixelBuffer pixels = render::DecodePNG(bytes, &error);
    if (pixels.width() == 0) {
        Check(pixels.height() == 0, "a refusal is empty");
        Check(!error.empty(), "a refusal says why");
        return 0;
    }
    Check(pixels.width() <= render::kMaxDecodedSide && pixels.height() <= render::kMaxDecodedSide,
          "size limit");
    Check(pixels.format() == render::TextureFormat::RGBA32, "RGBA32");
    Check(pixels.bytes().size() ==
              static_cast<size_t>(pixels.width()) * static_cast<size_t>(pixels.height()) * 4,
          "whole image");
    return 0;
}
