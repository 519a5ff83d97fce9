#include "platform/packages/PackageManifest.h"

#include <nlohmann/json.hpp>

#include <set>

#include "platform/packages/Checksums.h"
#include "platform/packages/SafeName.h"

namespace packages {

namespace {

constexpr std::string_view kSignatureLinePrefix = "lunvar-manifest ed25519 ";
// Bounds that keep every sum of sizes and counts far from overflow.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 40;
constexpr std::size_t kMaxBundles = 100000;
constexpr std::size_t kMaxAssetsPerBundle = 100000;

struct Kind {
    AssetKind kind;
    std::string_view name;
};
constexpr Kind kKinds[] = {{AssetKind::TextAsset, "TextAsset"},
                           {AssetKind::ObjectTemplate, "ObjectTemplate"},
                           {AssetKind::DataAsset, "DataAsset"},
                           {AssetKind::ShaderVariantCollection, "ShaderVariantCollection"}};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool IsLowerHex(std::string_view text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool ReadText(const nlohmann::json& object, const char* key, const std::string& where, std::string& out,
              std::string* error) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return Fail(error, where + key + ": missing or not a text");
    out = it->get<std::string>();
    return true;
}

bool ReadUnsigned(const nlohmann::json& object, const char* key, const std::string& where, std::uint64_t max,
                  std::uint64_t& out, std::string* error) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_unsigned()) {
        return Fail(error, where + key + ": missing or not a whole number of at least 0");
    }
    out = it->get<std::uint64_t>();
    if (out > max) return Fail(error, where + key + ": too large");
    return true;
}

bool ReadAsset(const nlohmann::json& item, const std::string& where, AssetRecord& asset, std::string* error) {
    if (!item.is_object()) return Fail(error, where + ": not an object");
    if (!ReadText(item, "address", where + ".", asset.address, error)) return false;
    if (!IsSafeAddress(asset.address)) return Fail(error, where + ".address: not a valid address");
    std::string kind;
    if (!ReadText(item, "kind", where + ".", kind, error)) return false;
    const auto known = AssetKindFromName(kind);
    if (!known) return Fail(error, where + ".kind: unknown kind \"" + kind + "\"");
    asset.kind = *known;
    return true;
}

bool ReadBundle(const nlohmann::json& item, const std::string& where, BundleRecord& bundle,
                std::set<std::string, std::less<>>& addresses, std::string* error) {
    if (!item.is_object()) return Fail(error, where + ": not an object");
    const std::string prefix = where + ".";
    if (!ReadText(item, "bundleName", prefix, bundle.bundleName, error)) return false;
    // The name goes into file names and into what the decryption hook is told, so it is a file name.
    if (!IsSafeFileName(bundle.bundleName)) return Fail(error, prefix + "bundleName: not a safe file name");
    if (!ReadText(item, "fileName", prefix, bundle.fileName, error)) return false;
    if (!IsSafeFileName(bundle.fileName)) return Fail(error, prefix + "fileName: not a safe file name");
    if (!ReadUnsigned(item, "fileSize", prefix, kMaxFileSize, bundle.fileSize, error)) return false;
    std::uint64_t crc = 0;
    if (!ReadUnsigned(item, "fileCrc", prefix, 0xFFFFFFFFu, crc, error)) return false;
    bundle.fileCrc = static_cast<std::uint32_t>(crc);
    if (!ReadText(item, "fileHash", prefix, bundle.fileHash, error)) return false;
    if (bundle.fileHash.size() != 64 || !IsLowerHex(bundle.fileHash)) {
        return Fail(error, prefix + "fileHash: not 64 lower-case hex digits");
    }
    if (!ReadUnsigned(item, "contentCrc", prefix, 0xFFFFFFFFu, crc, error)) return false;
    bundle.contentCrc = static_cast<std::uint32_t>(crc);
    const auto scrambled = item.find("scrambled");
    if (scrambled == item.end() || !scrambled->is_boolean()) {
        return Fail(error, prefix + "scrambled: missing or not true or false");
    }
    bundle.scrambled = scrambled->get<bool>();
    const auto assets = item.find("assets");
    if (assets == item.end() || !assets->is_array())
        return Fail(error, prefix + "assets: missing or not a list");
    if (assets->size() > kMaxAssetsPerBundle) return Fail(error, prefix + "assets: too many");
    bundle.assets.resize(assets->size());
    for (std::size_t i = 0; i < assets->size(); ++i) {
        const std::string at = prefix + "assets[" + std::to_string(i) + "]";
        if (!ReadAsset((*assets)[i], at, bundle.assets[i], error)) return false;
        if (!addresses.insert(bundle.assets[i].address).second) {
            return Fail(error, at + ".address: \"" + bundle.assets[i].address + "\" is listed twice");
        }
    }
    return true;
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) noexcept {
    for (const Kind& k : kKinds) {
        if (k.kind == kind) return k.name;
    }
    return {};
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) noexcept {
    for (const Kind& k : kKinds) {
        if (k.name == name) return k.kind;
    }
    return std::nullopt;
}

bool IsKnownAssetKind(std::uint32_t value) noexcept {
    return value <= 3;
}

const BundleRecord* PackageManifest::FindBundleOf(std::string_view address) const noexcept {
    for (const BundleRecord& bundle : bundles) {
        for (const AssetRecord& asset : bundle.assets) {
            if (asset.address == address) return &bundle;
        }
    }
    return nullptr;
}

const BundleRecord* PackageManifest::FindBundleByFileName(std::string_view fileName) const noexcept {
    for (const BundleRecord& bundle : bundles) {
        if (bundle.fileName == fileName) return &bundle;
    }
    return nullptr;
}

std::string VersionFileName(std::string_view packageName) {
    return std::string(packageName) + ".version";
}

std::string ManifestFileName(std::string_view packageName, std::string_view packageVersion) {
    return std::string(packageName) + "_" + std::string(packageVersion) + ".manifest";
}

bool IsValidPackageName(std::string_view name) noexcept {
    return name.size() <= 64 && IsSafeFileName(name);
}

bool IsValidPackageVersion(std::string_view version) noexcept {
    return version.size() <= 64 && IsSafeFileName(version);
}

std::optional<std::string> ParseVersionFile(std::string_view text, std::string* error) {
    const auto blank = [](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; };
    // Text editors may start the file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (!IsValidPackageVersion(text)) {
        Fail(error, "version file does not hold a valid version");
        return std::nullopt;
    }
    return std::string(text);
}

std::string ManifestToJson(const PackageManifest& manifest) {
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (const BundleRecord& bundle : manifest.bundles) {
        nlohmann::ordered_json assets = nlohmann::ordered_json::array();
        for (const AssetRecord& asset : bundle.assets) {
            assets.push_back({{"address", asset.address}, {"kind", AssetKindName(asset.kind)}});
        }
        bundles.push_back({{"bundleName", bundle.bundleName},
                           {"fileName", bundle.fileName},
                           {"fileSize", bundle.fileSize},
                           {"fileCrc", bundle.fileCrc},
                           {"fileHash", bundle.fileHash},
                           {"contentCrc", bundle.contentCrc},
                           {"scrambled", bundle.scrambled},
                           {"assets", std::move(assets)}});
    }
    const nlohmann::ordered_json root = {{"formatVersion", PackageManifest::kFormatVersion},
                                         {"package", manifest.packageName},
                                         {"version", manifest.packageVersion},
                                         {"bundles", std::move(bundles)}};
    // Invalid UTF-8 is replaced rather than thrown on; the parser refuses such a manifest anyway.
    return root.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<PackageManifest> ParseManifestJson(std::string_view json, std::string* error) {
    if (json.size() > kMaxManifestBytes) {
        Fail(error, "manifest is larger than the largest allowed");
        return std::nullopt;
    }
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Fail(error, "manifest is not a JSON object");
        return std::nullopt;
    }
    std::uint64_t format = 0;
    if (!ReadUnsigned(root, "formatVersion", "", 1u << 30, format, error)) return std::nullopt;
    if (format != PackageManifest::kFormatVersion) {
        Fail(error, "formatVersion: " + std::to_string(format) + " is not a known format");
        return std::nullopt;
    }
    PackageManifest manifest;
    if (!ReadText(root, "package", "", manifest.packageName, error)) return std::nullopt;
    if (!IsValidPackageName(manifest.packageName)) {
        Fail(error, "package: not a valid package name");
        return std::nullopt;
    }
    if (!ReadText(root, "version", "", manifest.packageVersion, error)) return std::nullopt;
    if (!IsValidPackageVersion(manifest.packageVersion)) {
        Fail(error, "version: not a valid version");
        return std::nullopt;
    }
    const auto bundles = root.find("bundles");
    if (bundles == root.end() || !bundles->is_array()) {
        Fail(error, "bundles: missing or not a list");
        return std::nullopt;
    }
    if (bundles->size() > kMaxBundles) {
        Fail(error, "bundles: too many");
        return std::nullopt;
    }
    std::set<std::string, std::less<>> bundleNames;
    std::set<std::string, std::less<>> fileNames;
    std::set<std::string, std::less<>> addresses;
    manifest.bundles.resize(bundles->size());
    for (std::size_t i = 0; i < bundles->size(); ++i) {
        const std::string where = "bundles[" + std::to_string(i) + "]";
        BundleRecord& bundle = manifest.bundles[i];
        if (!ReadBundle((*bundles)[i], where, bundle, addresses, error)) return std::nullopt;
        if (!bundleNames.insert(bundle.bundleName).second) {
            Fail(error, where + ".bundleName: \"" + bundle.bundleName + "\" is listed twice");
            return std::nullopt;
        }
        if (!fileNames.insert(bundle.fileName).second) {
            Fail(error, where + ".fileName: \"" + bundle.fileName + "\" is listed twice");
            return std::nullopt;
        }
    }
    return manifest;
}

std::string SignManifest(const PackageManifest& manifest, const SecretKey& secretKey) {
    const std::string json = ManifestToJson(manifest);
    const Signature signature = Sign(json, secretKey);
    return std::string(kSignatureLinePrefix) + ToHex(signature) + "\n" + json;
}

std::optional<PackageManifest> ReadSignedManifest(std::string_view fileBytes, const PublicKey& publicKey,
                                                  std::string_view expectedPackage,
                                                  std::string_view expectedVersion, std::string* error) {
    if (fileBytes.size() > kMaxManifestBytes) {
        Fail(error, "manifest is larger than the largest allowed");
        return std::nullopt;
    }
    const std::size_t lineEnd = fileBytes.find('\n');
    const std::string_view line = fileBytes.substr(0, lineEnd);
    if (lineEnd == std::string_view::npos || !line.starts_with(kSignatureLinePrefix)) {
        Fail(error, "manifest has no signature line");
        return std::nullopt;
    }
    const auto signature = FromHex<64>(line.substr(kSignatureLinePrefix.size()));
    if (!signature) {
        Fail(error, "manifest signature line is malformed");
        return std::nullopt;
    }
    const std::string_view json = fileBytes.substr(lineEnd + 1);
    if (!VerifySignature(json, *signature, publicKey)) {
        Fail(error, "manifest signature does not verify");
        return std::nullopt;
    }
    auto manifest = ParseManifestJson(json, error);
    if (!manifest) return std::nullopt;
    if (manifest->packageName != expectedPackage || manifest->packageVersion != expectedVersion) {
        Fail(error, "manifest is for package " + manifest->packageName + " version " +
                        manifest->packageVersion + ", not " + std::string(expectedPackage) + " version " +
                        std::string(expectedVersion));
        return std::nullopt;
    }
    return manifest;
}

}  // namespace packages
