/*
 * Maps resource names to files under the built-in folder and loads them as text, JSON or assets.
 * The public lookups go through Resolve, which refuses names that would leave the folder.
 * LoadAsset builds on LoadJson, which builds on ReadText, and a loaded asset is adopted by the
 * world and cached there by name and type.
 */
#include "platform/engine/BuiltinResources.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/detail/World.h"

namespace engine {
namespace {

// The file of a name inside the folder (suffix appended), or nothing with why when the name would leave it.
std::optional<std::filesystem::path> Resolve(const std::string& name, const char* suffix, std::string& why) {
    why = "it must stay inside the folder";
    if (name.empty() || name.find('\\') != std::string::npos) return std::nullopt;
    for (const char c : name) {
        // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative
        // and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            why = "it holds a control character";
            return std::nullopt;
        }
    }
    const std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    // Compared part by part, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : p) {
        if (part == "..") return std::nullopt;
    }
    const std::filesystem::path root = Engine::Options().builtinResourcesPath;
    const std::filesystem::path file = root / (name + suffix);
    // A link inside the folder must not lead out of it either.
    std::error_code ec;
    const auto realRoot = std::filesystem::weakly_canonical(root, ec);
    const auto realFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) return file;
    // Both paths have their links resolved by now: with the root at /data/res, a file that really
    // lies at /data/other/x.json becomes "../other/x.json" and is refused.
    const auto rel = realFile.lexically_relative(realRoot);
    if (rel.empty() || *rel.begin() == "..") {
        why = "it leads out of the folder";
        return std::nullopt;
    }
    return file;
}

}  // namespace

std::optional<std::filesystem::path> BuiltinResources::PathOf(const std::string& name) {
    std::string why;
    auto file = Resolve(name, ".json", why);
    if (!file) EngineLog::LogWarning("[BuiltinResources] Refused resource name '" + name + "': " + why);
    return file;
}

std::optional<std::filesystem::path> BuiltinResources::FileOf(const std::string& name, std::string* why) {
    std::string reason;
    auto file = Resolve(name, "", reason);
    if (!file && why != nullptr) *why = reason;
    return file;
}

// Three outcomes: found false for a refused or absent name, found true with a problem for a file
// that cannot be read, and found true with the text.
BuiltinResources::Text BuiltinResources::ReadText(const std::string& name) {
    Text result;
    const auto file = PathOf(name);
    if (!file) return result;
    result.file = *file;
    std::error_code ec;
    const auto status = std::filesystem::status(*file, ec);
    if (!std::filesystem::exists(status)) return result;
    result.found = true;
    if (!std::filesystem::is_regular_file(status)) {
        result.problem = "not a regular file";
        return result;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        result.problem = std::strerror(errno);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets a fail flag on the output stream, not on this one, so it still answers an
    // empty text rather than a problem.
    if (in.bad()) {
        result.problem = "read error";
        return result;
    }
    result.text = text.str();
    return result;
}

std::optional<nlohmann::ordered_json> BuiltinResources::LoadJson(const std::string& name) {
    // Refused, absent and unreadable files all arrive here without text and give the same empty
    // answer.
    const auto text = ReadText(name).text;
    if (!text) return std::nullopt;
    try {
        return nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        EngineLog::LogWarning("[BuiltinResources] Malformed JSON in resource '" + name + "': " + e.what());
        return std::nullopt;
    }
}

Asset* BuiltinResources::LoadAsset(const std::string& name, std::type_index type,
                                   const std::function<std::unique_ptr<Asset>()>& create) {
    if (Asset* cached = detail::World::FindCachedResource(name, type)) return cached;
    const auto json = LoadJson(name);
    if (!json) return nullptr;
    auto asset = create();
    // The asset is named by the last part alone: "ui/Main" becomes "Main".
    asset->name(std::filesystem::path(name).filename().string());
    try {
        asset->ReadFields(FieldReader(*json, {}, "resource '" + name + "'"));
    } catch (const std::exception& e) {
        EngineLog::LogWarning("[BuiltinResources] Cannot read resource '" + name + "': " + e.what());
        return nullptr;
    }
    // Adopted and cached only after a successful read, so a failed one destroys the asset and a
    // later load tries the file again.
    Asset* raw = detail::World::AdoptAsset(std::move(asset));
    detail::World::CacheResource(name, type, raw);
    return raw;
}

}  // namespace engine
