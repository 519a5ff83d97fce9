#include "platform/engine/Texture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Png.h"

namespace engine {

namespace {

// The file a name stands for inside the built-in resources folder, or nothing (with why) when the name
// would leave it.
std::optional<std::filesystem::path> ImageFile(const std::string& name, std::string& why) {
    why = "it must stay inside the built-in resources folder";
    if (name.empty() || name.find('\\') != std::string::npos) return std::nullopt;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            why = "it holds a control character";
            return std::nullopt;
        }
    }
    const std::filesystem::path relative(name);
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    const std::filesystem::path root = Engine::Options().builtinResourcesPath;
    const std::filesystem::path file = root / relative;
    // A link inside the folder must not lead out of it either.
    std::error_code ec;
    const auto realRoot = std::filesystem::weakly_canonical(root, ec);
    const auto realFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) return file;
    const auto rel = realFile.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..") {
        why = "it leads out of the built-in resources folder";
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "no such file";
        return std::nullopt;
    }
    // The largest image decoded, stored without compression, and then some.
    constexpr uintmax_t kMaxFileBytes = (uintmax_t{1} << 30) + (uintmax_t{1} << 26);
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
    const auto file = ImageFile(name, why);
    if (!file) return warn();
    const auto bytes = ReadBytes(*file, why);
    if (!bytes) return warn();
    render::PixelBuffer decoded = render::DecodePNG(*bytes, &why);
    if (decoded.width() == 0) return warn();
    width = decoded.width();
    height = decoded.height();
    format = decoded.format();
    _pixels = std::make_shared<render::PixelBuffer>(std::move(decoded));
    image = name;
    Apply();
    return true;
}

render::PixelBuffer& Texture::pixels() {
    if (!_pixels || _pixels->width() != width || _pixels->height() != height || _pixels->format() != format)
        _pixels = std::make_shared<render::PixelBuffer>(width, height, format);
    return *_pixels;
}

void Texture::Apply() {
    _uploaded = std::make_shared<const render::PixelBuffer>(pixels());
}

}  // namespace engine
