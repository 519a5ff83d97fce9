/*
 * Loads PNG files into a texture and keeps its editable pixels apart from the copy that rendering
 * samples. An authored image name is resolved to a path, read as raw bytes and decoded, with one
 * shared text carrying the reason of whichever step fails. Apply then publishes the result.
 */
#include "platform/engine/Texture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Png.h"

namespace engine {

namespace {

std::optional<std::string> ReadBytes(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "no such file";
        return std::nullopt;
    }
    // The largest image decoded, stored without compression, and then some.
    constexpr uintmax_t kMaxFileBytes = (uintmax_t{1} << 30) + (uintmax_t{1} << 26);
    // The limit comes to 1 GiB plus 64 MiB, checked before any of the file is read into memory.
    if (const auto size = std::filesystem::file_size(file, ec); ec || size > kMaxFileBytes) {
        why = ec ? "the file cannot be read" : "the file is larger than any image that can be loaded";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        why = "the file cannot be read";
        return std::nullopt;
    }
    return bytes.str();
}

}  // namespace

void Texture::ReadFields(const FieldReader& reader) {
    reader.Read("width", width);
    reader.Read("height", height);
    std::string name;
    if (reader.Read("image", name)) LoadImage(name);
}

bool Texture::LoadImage(const std::string& name) {
    std::string why;
    const auto warn = [&] {
        EngineLog::LogWarning("[Texture] Cannot load image '" + name + "': " + why);
        return false;
    };
    const auto file = BuiltinResources::FileOf(name, &why);
    if (!file) return warn();
    const auto bytes = ReadBytes(*file, why);
    if (!bytes) return warn();
    render::PixelBuffer decoded = render::DecodePNG(*bytes, &why);
    // A width of 0 marks a failed decode. The texture's own fields are untouched up to here, so
    // each early return keeps the old image.
    if (decoded.width() == 0) return warn();
    // Size and format must match the new buffer before Apply, which calls pixels() and would
    // otherwise get a blank replacement.
    width = decoded.width();
    height = decoded.height();
    format = decoded.format();
    _pixels = std::make_shared<render::PixelBuffer>(std::move(decoded));
    image = name;
    Apply();
    return true;
}

render::PixelBuffer& Texture::pixels() {
    // Changing width from 4 to 8, say, drops the old contents at the next call.
    if (!_pixels || _pixels->width() != width || _pixels->height() != height || _pixels->format() != format)
        _pixels = std::make_shared<render::PixelBuffer>(width, height, format);
    return *_pixels;
}

void Texture::Apply() {
    // A fresh buffer is made each time, so a reader still holding the previous upload sees no
    // change.
    _uploaded = std::make_shared<const render::PixelBuffer>(pixels());
}

}  // namespace engine
