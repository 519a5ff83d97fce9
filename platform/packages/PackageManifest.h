#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/ManifestSignature.h"

namespace packages {

// ---------------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------------

// What an asset's bytes are: a text asset is the raw bytes, an object template is scene JSON, a data
// asset the JSON of its public fields, a shader-variant collection the collection's JSON.
enum class AssetKind : std::uint32_t {
    TextAsset = 0,
    ObjectTemplate = 1,
    DataAsset = 2,
    ShaderVariantCollection = 3
};

// The kind's name in a manifest ("TextAsset", ...), and back; nothing for an unknown name or value.
std::string_view AssetKindName(AssetKind kind) noexcept;
std::optional<AssetKind> AssetKindFromName(std::string_view name) noexcept;
bool IsKnownAssetKind(std::uint32_t value) noexcept;

struct AssetRecord {
    std::string address;  // "Assets/Bundles/code/Hotfix.dll.bytes"
    AssetKind kind = AssetKind::TextAsset;
    bool operator==(const AssetRecord&) const = default;
};

// One bundle file as the host and the cache hold it. Size, CRC-32 and SHA-256 are of the stored bytes,
// so a file can be checked before it is unscrambled; contentCrc is of the container bytes (unscrambled),
// which the bundle load checks.
struct BundleRecord {
    std::string bundleName;  // "code_hotfix", a safe file name
    std::string fileName;    // "code_hotfix_3f2a9c0d11e4b7a8.bundle", a safe file name
    std::uint64_t fileSize = 0;
    std::uint32_t fileCrc = 0;
    std::string fileHash;  // SHA-256, 64 lower-case hex digits
    std::uint32_t contentCrc = 0;
    bool scrambled = false;
    std::vector<AssetRecord> assets;
    bool operator==(const BundleRecord&) const = default;
};

struct PackageManifest {
    static constexpr int kFormatVersion = 1;
    std::string packageName;
    std::string packageVersion;
    std::vector<BundleRecord> bundles;
    bool operator==(const PackageManifest&) const = default;

    // The bundle holding an address, or null.
    const BundleRecord* FindBundleOf(std::string_view address) const noexcept;
    const BundleRecord* FindBundleByFileName(std::string_view fileName) const noexcept;
};

// ---------------------------------------------------------------------------------------------------
// File names of a package on disk or on a host
// ---------------------------------------------------------------------------------------------------

// "<package>.version": the package version as text, one line.
std::string VersionFileName(std::string_view packageName);
// "<package>_<version>.manifest": the signed manifest of that version.
std::string ManifestFileName(std::string_view packageName, std::string_view packageVersion);

// A package name or version is a safe file name of at most 64 bytes (it becomes part of file names).
bool IsValidPackageName(std::string_view name) noexcept;
bool IsValidPackageVersion(std::string_view version) noexcept;

// The version in a version file's text (a leading byte-order mark, and blanks and line ends around it
// are ignored), or nothing with *error saying why.
std::optional<std::string> ParseVersionFile(std::string_view text, std::string* error = nullptr);

// ---------------------------------------------------------------------------------------------------
// Manifest JSON and the signed manifest file
// ---------------------------------------------------------------------------------------------------

// The manifest as JSON text (the same manifest always gives the same text).
std::string ManifestToJson(const PackageManifest& manifest);

// The manifest in JSON text, fully checked: the format version, every field's type, safe package name,
// version, bundle and file names, 64-digit hashes, known asset kinds, safe addresses, no bundle name,
// file name or address listed twice. Nothing (and *error says what and where) for anything else; never
// throws.
std::optional<PackageManifest> ParseManifestJson(std::string_view json, std::string* error = nullptr);

// The signed manifest file: one line "lunvar-manifest ed25519 <128 hex digits>\n", then the manifest
// JSON exactly as signed. The signature covers the JSON bytes.
std::string SignManifest(const PackageManifest& manifest, const SecretKey& secretKey);

// The manifest of a signed manifest file, only when its signature verifies with publicKey, its JSON
// parses and it names the expected package and version (so an old manifest cannot pose as a newer
// version). Otherwise nothing, with *error: "manifest signature does not verify", "manifest is for
// package X version Y, not ...", or the parse error. Never throws.
std::optional<PackageManifest> ReadSignedManifest(std::string_view fileBytes, const PublicKey& publicKey,
                                                  std::string_view expectedPackage,
                                                  std::string_view expectedVersion,
                                                  std::string* error = nullptr);

// The largest manifest file read; larger ones are refused unread.
inline constexpr std::size_t kMaxManifestBytes = 64u << 20;

}  // namespace packages
