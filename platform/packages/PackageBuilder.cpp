/*
 * Builds a signed package out of a source folder described by package.json, and checks a built
 * folder against its signed manifest. Building validates the whole description first, then
 * assembles the bundles in memory, signs a manifest of their sizes and checksums, and writes files
 * last. Checking follows the chain a reader would: the version file gives the manifest's name, and
 * the manifest's records give the bundles' names and expected contents. Helpers return false with
 * a text in the caller's error string, and the first failure ends the run. The two public
 * functions at the end turn exceptions into the same kind of failed result.
 */
#include "platform/packages/PackageBuilder.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/engine/AtomicWrite.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/SafeName.h"

namespace packages {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxPackageJsonBytes = 16u << 20;
// 4 GiB. The shift starts from a uintmax_t because shifting a 32-bit int by 32 is undefined.
constexpr std::uintmax_t kMaxAssetBytes = std::uintmax_t{1} << 32;
// "_" + 16 hex digits + ".bundle" follow the bundle's name in its file name.
constexpr std::size_t kBundleFileNameSuffix = 1 + 16 + 7;

struct SourceAsset {
    std::string address;
    AssetKind kind = AssetKind::TextAsset;
    // Canonical path with links resolved, set by ResolveAssetFile.
    fs::path file;
};

struct SourceBundle {
    std::string name;
    bool scrambled = false;
    std::vector<SourceAsset> assets;
};

struct SourcePackage {
    std::string name;
    std::string version;
    std::vector<SourceBundle> bundles;
};

// Returns false in every case, so that a caller can set the text and fail in one return statement.
bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Reads exactly the size seen at the start. The limit is checked before the buffer is allocated,
// so an oversized file costs no memory. After a failed read, out may hold partial data.
bool ReadWholeFile(const fs::path& path, std::uintmax_t maxBytes, std::string& out, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return Fail(error, "cannot read " + path.string() + ": " + ec.message());
    if (size > maxBytes) return Fail(error, "cannot read " + path.string() + ": larger than allowed");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path.string());
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A file that shrank gives a short count, and one that grew still has a byte to peek at; both
    // are refused, so checksums are never taken over half-changed content.
    if (in.gcount() != static_cast<std::streamsize>(size) || in.peek() != std::char_traits<char>::eof()) {
        return Fail(error, "cannot read " + path.string() + ": it changed while being read");
    }
    return true;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Used when an asset names no kind. The match is case-sensitive and needs the double extension:
// "hero.prefab.json" is an object template, while "hero.json" is a plain text asset.
AssetKind KindByExtension(std::string_view file) {
    if (EndsWith(file, ".template.json") || EndsWith(file, ".prefab.json")) return AssetKind::ObjectTemplate;
    if (EndsWith(file, ".shadervariants.json")) return AssetKind::ShaderVariantCollection;
    return AssetKind::TextAsset;
}

// A relative path of plain components, checked as text before it touches the file system.
bool IsPlainRelativePath(std::string_view text) {
    if (text.empty() || text.front() == '/' || !IsSafeAddress(text)) return false;
    // Where the platform treats a backslash as a separator, it would hide components from the
    // split on '/' below.
    if (text.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // text's size, finds an empty component and refuses the path.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view component = text.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

// Compares whole components, so "/src-old/x" is not inside "/src", which a text prefix test would
// accept. The folder itself does not count as inside. Both paths must be canonical, or ".." and
// links would defeat the comparison.
bool IsInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

bool ResolveAssetFile(const fs::path& root, const std::string& file, const std::string& where, fs::path& out,
                      std::string& error) {
    if (!IsPlainRelativePath(file)) {
        return Fail(error, where + ": not a plain relative path inside the source folder");
    }
    std::error_code ec;
    // canonical() resolves every link and fails when the path does not exist. The root was made
    // canonical in ReadSource, which lets IsInside compare the two.
    const fs::path resolved = fs::canonical(root / fs::path(file), ec);
    if (ec) return Fail(error, where + ": \"" + file + "\" does not exist");
    // A link inside the folder may still lead out of it.
    if (!IsInside(resolved, root)) return Fail(error, where + ": \"" + file + "\" leaves the source folder");
    if (!fs::is_regular_file(resolved, ec)) return Fail(error, where + ": \"" + file + "\" is not a file");
    out = resolved;
    return true;
}

bool ReadSourceAsset(const nlohmann::json& item, const fs::path& root, const std::string& where,
                     std::set<std::string, std::less<>>& addresses, SourceAsset& asset, std::string& error) {
    if (!item.is_object()) return Fail(error, where + ": not an object");
    const auto address = item.find("address");
    if (address == item.end() || !address->is_string())
        return Fail(error, where + ".address: missing or not a text");
    asset.address = address->get<std::string>();
    if (!IsSafeAddress(asset.address)) return Fail(error, where + ".address: not a valid address");
    // The set is shared by all bundles of the package, so an address must be unique across the
    // package and not just within its bundle.
    if (!addresses.insert(asset.address).second) {
        return Fail(error, where + ".address: \"" + asset.address + "\" is listed twice");
    }
    const auto file = item.find("file");
    if (file == item.end() || !file->is_string()) return Fail(error, where + ".file: missing or not a text");
    const std::string fileText = file->get<std::string>();
    if (!ResolveAssetFile(root, fileText, where + ".file", asset.file, error)) return false;
    const auto kind = item.find("kind");
    if (kind == item.end()) {
        // Judged by the name written in package.json, not by the resolved path, so the name of a
        // link's target plays no part.
        asset.kind = KindByExtension(fileText);
    } else {
        // A kind that is present wins over the extension. A value that is not a text becomes
        // nullopt here and gets the same error as an unknown name.
        const auto known = kind->is_string() ? AssetKindFromName(kind->get<std::string>()) : std::nullopt;
        if (!known) return Fail(error, where + ".kind: not a known kind");
        asset.kind = *known;
    }
    return true;
}

bool ReadSourceBundle(const nlohmann::json& item, const fs::path& root, const std::string& where,
                      std::set<std::string, std::less<>>& addresses, SourceBundle& bundle,
                      std::string& error) {
    if (!item.is_object()) return Fail(error, where + ": not an object");
    const auto name = item.find("name");
    if (name == item.end() || !name->is_string()) return Fail(error, where + ".name: missing or not a text");
    bundle.name = name->get<std::string>();
    // The suffix takes 24 bytes, so a name of 231 bytes gives a file name of exactly 255 and
    // passes, while 232 gives 256 and fails.
    if (!IsSafeFileName(bundle.name) || bundle.name.size() + kBundleFileNameSuffix > 255) {
        return Fail(error, where + ".name: not a safe file name of at most 231 bytes");
    }
    const auto scrambled = item.find("scrambled");
    if (scrambled != item.end()) {
        if (!scrambled->is_boolean()) return Fail(error, where + ".scrambled: not true or false");
        bundle.scrambled = scrambled->get<bool>();
    }
    const auto assets = item.find("assets");
    if (assets == item.end() || !assets->is_array())
        return Fail(error, where + ".assets: missing or not a list");
    bundle.assets.resize(assets->size());
    for (std::size_t i = 0; i < assets->size(); ++i) {
        // The position grows with each level, so an error points at the entry, as in
        // "package.json: bundles[0].assets[2].file: ...".
        const std::string at = where + ".assets[" + std::to_string(i) + "]";
        if (!ReadSourceAsset((*assets)[i], root, at, addresses, bundle.assets[i], error)) return false;
    }
    return true;
}

// Fills source from package.json and checks names, addresses, kinds and paths before any asset's
// content is read. On failure source may be partly filled and must not be used.
bool ReadSource(const PackageBuildOptions& options, SourcePackage& source, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::canonical(options.sourceFolder, ec);
    if (ec || !fs::is_directory(root, ec)) {
        return Fail(error, "source folder " + options.sourceFolder.string() + " does not exist");
    }
    std::string text;
    if (!ReadWholeFile(root / "package.json", kMaxPackageJsonBytes, text, error)) return false;
    // The false argument turns parse exceptions off; malformed text gives a discarded value,
    // tested on the next line.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return Fail(error, "package.json: not a JSON object");
    const auto name = json.find("packageName");
    if (name == json.end() || !name->is_string() || !IsValidPackageName(name->get<std::string>())) {
        return Fail(error, "package.json: packageName: missing or not a valid package name");
    }
    source.name = name->get<std::string>();
    // A version in the options replaces the one in package.json, which is then not even looked for
    // and may be absent.
    if (!options.packageVersion.empty()) {
        source.version = options.packageVersion;
    } else {
        const auto version = json.find("version");
        if (version == json.end() || !version->is_string()) {
            return Fail(error, "package.json: version: missing or not a text");
        }
        source.version = version->get<std::string>();
    }
    // Checked after the choice, so a version from either place meets the same rule before it
    // becomes part of the manifest's file name.
    if (!IsValidPackageVersion(source.version))
        return Fail(error, "version \"" + source.version + "\" is not valid");
    const auto bundles = json.find("bundles");
    if (bundles == json.end() || !bundles->is_array()) {
        return Fail(error, "package.json: bundles: missing or not a list");
    }
    std::set<std::string, std::less<>> names;
    std::set<std::string, std::less<>> addresses;
    source.bundles.resize(bundles->size());
    for (std::size_t i = 0; i < bundles->size(); ++i) {
        const std::string where = "package.json: bundles[" + std::to_string(i) + "]";
        SourceBundle& bundle = source.bundles[i];
        if (!ReadSourceBundle((*bundles)[i], root, where, addresses, bundle, error)) return false;
        // File names are made from the bundle's name and its content hash, so two bundles of one
        // name and equal bytes would land on the same file.
        if (!names.insert(bundle.name).second) {
            return Fail(error, where + ".name: \"" + bundle.name + "\" is listed twice");
        }
    }
    return true;
}

struct BuiltBundle {
    BundleRecord record;
    std::string bytes;  // as stored
};

// Serializes the assets and fills the manifest record. The order matters: contentCrc is taken over
// the plain bytes, then the bytes are scrambled in place, and size, CRC-32, SHA-256 and file name
// come from the result. VerifyBundle relies on exactly this split. Without scrambling, contentCrc
// and fileCrc are equal.
bool BuildBundle(const SourceBundle& source, std::uint8_t scrambleKey, BuiltBundle& built,
                 std::string& error) {
    BundleWriter writer;
    for (const SourceAsset& asset : source.assets) {
        std::string bytes;
        if (!ReadWholeFile(asset.file, kMaxAssetBytes, bytes, error)) return false;
        if (asset.kind != AssetKind::TextAsset) {
            // Parsed only as a check, so that broken JSON fails the build; the bundle stores the
            // file's own bytes, not a re-formatted copy.
            const auto json = nlohmann::json::parse(bytes, nullptr, false);
            if (json.is_discarded() || !json.is_object()) {
                return Fail(error, "\"" + asset.address + "\": a " + std::string(AssetKindName(asset.kind)) +
                                       " must hold a JSON object");
            }
        }
        if (!writer.AddEntry(asset.address, asset.kind, std::move(bytes))) {
            return Fail(error, "\"" + asset.address + "\" cannot be added to bundle " + source.name);
        }
    }
    built.bytes = writer.Serialize();
    BundleRecord& record = built.record;
    record.bundleName = source.name;
    record.contentCrc = Crc32(built.bytes);
    record.scrambled = source.scrambled;
    if (source.scrambled) {
        ScrambleBytes(std::span(reinterpret_cast<std::uint8_t*>(built.bytes.data()), built.bytes.size()),
                      scrambleKey);
    }
    record.fileSize = built.bytes.size();
    record.fileCrc = Crc32(built.bytes);
    record.fileHash = ToHex(Sha256::Of(built.bytes));
    // The first 16 hex digits of the hash tie the name to the stored bytes: a bundle "ui" becomes
    // "ui_", those digits, then ".bundle". Changed content thus gets a new name instead of
    // replacing the earlier file. The added length must match kBundleFileNameSuffix.
    record.fileName = source.name + "_" + record.fileHash.substr(0, 16) + ".bundle";
    for (const SourceAsset& asset : source.assets) record.assets.push_back({asset.address, asset.kind});
    return true;
}

// libsodium's secret key carries its public key; a signature that does not verify with it means the key
// file was not made by keygen.
bool IsUsableSecretKey(const SecretKey& secretKey) {
    PublicKey publicKey{};
    // Bytes 0 to 31 of the secret key are the seed, bytes 32 to 63 the public key.
    std::copy(secretKey.begin() + 32, secretKey.end(), publicKey.begin());
    constexpr std::string_view probe = "key check";
    return VerifySignature(probe, Sign(probe, secretKey), publicKey);
}

bool Write(const fs::path& path, std::string_view bytes, std::string& error) {
    return engine::WriteFileAtomically(path, bytes, &error);
}

PackageBuildResult Build(const PackageBuildOptions& options) {
    PackageBuildResult result;
    // Tested before the source is read, so a bad key fails at once rather than after all bundles
    // are built.
    if (!IsUsableSecretKey(options.secretKey)) {
        result.error = "the secret key is not a signing key";
        return result;
    }
    SourcePackage source;
    if (!ReadSource(options, source, result.error)) return result;
    result.packageName = source.name;
    result.packageVersion = source.version;

    PackageManifest manifest;
    manifest.packageName = source.name;
    manifest.packageVersion = source.version;
    std::vector<BuiltBundle> built(source.bundles.size());
    // Every bundle is built and held in memory before the first write, so an error in any asset
    // leaves the output folder untouched. The cost is memory for the whole package at once.
    for (std::size_t i = 0; i < built.size(); ++i) {
        if (!BuildBundle(source.bundles[i], options.scrambleKey, built[i], result.error)) return result;
        manifest.bundles.push_back(built[i].record);
    }
    const std::string manifestFile = SignManifest(manifest, options.secretKey);

    std::error_code ec;
    fs::create_directories(options.outputFolder, ec);
    if (ec) {
        result.error = "cannot create " + options.outputFolder.string() + ": " + ec.message();
        return result;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Files are written in the reverse of the order a reader follows: bundles, then the manifest
    // that names them, then the version file that leads to the manifest. A build that stops midway
    // therefore never leaves a version file newly pointing at a manifest or bundles not yet
    // written. When a write fails, result still lists the bundles written before it.
    for (const BuiltBundle& bundle : built) {
        const fs::path path = options.outputFolder / bundle.record.fileName;
        if (!Write(path, bundle.bytes, result.error)) return result;
        result.bundleFiles.push_back(path);
    }
    const fs::path manifestPath = options.outputFolder / ManifestFileName(source.name, source.version);
    if (!Write(manifestPath, manifestFile, result.error)) return result;
    result.manifestFile = manifestPath;
    const fs::path versionPath = options.outputFolder / VersionFileName(source.name);
    if (!Write(versionPath, source.version + "\n", result.error)) return result;
    result.versionFile = versionPath;

    if (!options.builtinFileListPath.empty()) {
        list.push_back(VersionFileName(source.name));
        list.push_back(ManifestFileName(source.name, source.version));
        for (const BuiltBundle& bundle : built) list.push_back(bundle.record.fileName);
        // The inner pair makes this an object with one key, whose value is the list of bare file
        // names: version file, manifest, then bundles in package.json order.
        const nlohmann::ordered_json document = {{"BuildinFiles", std::move(list)}};
        // A bare file name has an empty parent, for which there is no folder to create; ec is then
        // still clear from the output folder's creation above.
        const fs::path parent = options.builtinFileListPath.parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            result.error = "cannot create " + parent.string() + ": " + ec.message();
            return result;
        }
        if (!Write(options.builtinFileListPath, document.dump(4) + "\n", result.error)) return result;
    }
    result.ok = true;
    return result;
}

// Checks one stored bundle from the cheapest test to the deepest: size, checksums of the stored
// bytes, checksum of the plain bytes, and last the container's own entries.
bool VerifyBundle(const fs::path& folder, const BundleRecord& bundle, std::uint8_t scrambleKey,
                  std::string& error) {
    const std::string where = "bundle " + bundle.fileName;
    const fs::path path = folder / bundle.fileName;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return Fail(error, where + ": cannot be read: " + ec.message());
    if (size != bundle.fileSize) return Fail(error, where + ": size differs from the manifest");
    std::string bytes;
    // The manifest's size serves as the read limit, so a file that grew since the size test above
    // is refused.
    if (!ReadWholeFile(path, bundle.fileSize, bytes, error)) return false;
    if (Crc32(bytes) != bundle.fileCrc) return Fail(error, where + ": CRC-32 differs from the manifest");
    if (ToHex(Sha256::Of(bytes)) != bundle.fileHash)
        return Fail(error, where + ": SHA-256 differs from the manifest");
    if (bundle.scrambled) {
        // Applying the scramble a second time restores the plain bytes. The file checksums above
        // do not depend on the key, so a wrong scrambleKey shows up below as a differing content
        // CRC.
        ScrambleBytes(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), scrambleKey);
    }
    if (Crc32(bytes) != bundle.contentCrc)
        return Fail(error, where + ": content CRC differs from the manifest");
    MemoryByteSource memory(bytes);
    std::string reason;
    const auto reader = BundleReader::Open(memory, 1024, &reason);
    if (!reader) return Fail(error, where + ": " + reason);
    // Equal counts, together with each listed address being found in the loop below, rule out
    // extra entries, given that the manifest's addresses are distinct as ReadSourceAsset makes
    // them.
    if (reader->entries().size() != bundle.assets.size()) {
        return Fail(error, where + ": holds other assets than the manifest lists");
    }
    for (const AssetRecord& asset : bundle.assets) {
        const BundleEntry* entry = reader->Find(asset.address);
        if (entry == nullptr || entry->kind != asset.kind) {
            return Fail(error, where + ": \"" + asset.address + "\" is missing or of another kind");
        }
    }
    return true;
}

PackageVerifyResult Verify(const fs::path& folder, const PublicKey& publicKey, std::string_view packageName,
                           std::uint8_t scrambleKey) {
    PackageVerifyResult result;
    // The name becomes part of the paths opened below, so it is checked before any file is
    // touched.
    if (!IsValidPackageName(packageName)) {
        result.error = "\"" + std::string(packageName) + "\" is not a valid package name";
        return result;
    }
    std::string text;
    if (!ReadWholeFile(folder / VersionFileName(packageName), 4096, text, result.error)) return result;
    const auto version = ParseVersionFile(text, &result.error);
    if (!version) return result;
    result.packageVersion = *version;
    if (!ReadWholeFile(folder / ManifestFileName(packageName, *version), kMaxManifestBytes, text,
                       result.error)) {
        return result;
    }
    // Takes the requested name and the version file's version as well as the key, so the manifest
    // is read against what led to it and not on its signature alone.
    const auto manifest = ReadSignedManifest(text, publicKey, packageName, *version, &result.error);
    if (!manifest) return result;
    // Only files the manifest lists are looked at; others in the folder, such as bundles of an
    // earlier build, are ignored.
    for (const BundleRecord& bundle : manifest->bundles) {
        if (!VerifyBundle(folder, bundle, scrambleKey, result.error)) return result;
    }
    // Set only after every bundle has passed, so a failed check reports no partial count.
    result.bundleCount = manifest->bundles.size();
    result.ok = true;
    return result;
}

}  // namespace

PackageBuildResult BuildPackage(const PackageBuildOptions& options) {
    try {
        return Build(options);
    } catch (const std::exception& e) {
        // A fresh result is returned, because the one inside Build is lost with the exception;
        // files already written stay on disk but are not listed.
        PackageBuildResult result;
        result.error = std::string("package build failed: ") + e.what();
        return result;
    }
}

PackageVerifyResult VerifyPackage(const fs::path& folder, const PublicKey& publicKey,
                                  std::string_view packageName, std::uint8_t scrambleKey) {
    try {
        return Verify(folder, publicKey, packageName, scrambleKey);
    } catch (const std::exception& e) {
        // As in BuildPackage, the partial result is gone, so the version is not reported even if
        // it had been read.
        PackageVerifyResult result;
        result.error = std::string("package check failed: ") + e.what();
        return result;
    }
}

}  // namespace packages
