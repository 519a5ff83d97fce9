/*
 * Turns a spec held in memory into a signed package folder. WriteTestPackage serializes each
 * bundle, scrambles it if asked, records its checksums, writes it, and signs the manifest once all
 * records are in. The result keeps the manifest, its signed bytes and the bundle paths, so a test
 * can look up what was written. The other functions supply keys, built-in JSON resources and a
 * sample spec. Failures come out as exceptions.
 */
#include "support/TestPackage.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/packages/BundleContainer.h"
#include "platform/packages/BundleScramble.h"
#include "platform/packages/Checksums.h"

namespace lunvar::test {

namespace {

// Replaces an existing file. The explicit length keeps zero bytes inside the data.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// The reference points into manifest.bundles, so it holds only while this package lives and that
// vector is unchanged.
const packages::BundleRecord& BuiltTestPackage::Bundle(const std::string& name) const {
    for (const auto& bundle : manifest.bundles) {
        if (bundle.bundleName == name) return bundle;
    }
    throw std::out_of_range("no bundle " + name);
}

packages::SigningKeys MakeSigningKeys() {
    packages::SigningKeys keys;
    if (!packages::GenerateSigningKeys(keys)) throw std::runtime_error("no signing keys");
    return keys;
}

BuiltTestPackage WriteTestPackage(const std::filesystem::path& folder, const TestPackageSpec& spec,
                                  const packages::SecretKey& secretKey) {
    std::filesystem::create_directories(folder);
    BuiltTestPackage built;
    built.folder = folder;
    built.manifest.packageName = spec.packageName;
    built.manifest.packageVersion = spec.version;
    for (const auto& bundle : spec.bundles) {
        packages::BundleWriter writer;
        packages::BundleRecord record;
        record.bundleName = bundle.name;
        record.scrambled = bundle.scrambled;
        for (const auto& asset : bundle.assets) {
            // A refused asset ends the build, and files of earlier bundles stay in the folder.
            if (!writer.AddEntry(asset.address, asset.kind, asset.bytes)) {
                throw std::invalid_argument("bad asset " + asset.address);
            }
            record.assets.push_back({asset.address, asset.kind});
        }
        std::string stored = writer.Serialize();
        // Taken before scrambling, so it covers the plain bytes, while fileHash, fileSize and
        // fileCrc below cover the bytes on disk. For an unscrambled bundle the two CRCs are equal.
        record.contentCrc = packages::Crc32(stored);
        if (bundle.scrambled) {
            packages::ScrambleBytes({reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()});
        }
        const auto digest = packages::Sha256::Of(stored);
        record.fileHash = packages::ToHex(digest);
        // The name follows the stored content: "world" becomes "world_", the first 16 hex digits
        // of its hash, then ".bundle".
        record.fileName = bundle.name + "_" + record.fileHash.substr(0, 16) + ".bundle";
        record.fileSize = stored.size();
        record.fileCrc = packages::Crc32(stored);
        WriteFile(folder / record.fileName, stored);
        // Must come before the record is moved away below. If two bundles share a name, this map
        // keeps the last, while Bundle() finds the first.
        built.bundleFiles[bundle.name] = folder / record.fileName;
        built.manifest.bundles.push_back(std::move(record));
    }
    built.manifestFile = packages::SignManifest(built.manifest, secretKey);
    WriteFile(folder / packages::ManifestFileName(spec.packageName, spec.version), built.manifestFile);
    WriteFile(folder / packages::VersionFileName(spec.packageName), spec.version + "\n");
    return built;
}

void WritePublicKeyResource(const std::filesystem::path& builtinFolder, const packages::PublicKey& key) {
    std::filesystem::create_directories(builtinFolder);
    WriteFile(builtinFolder / "PackageSigningKey.json",
              "{\"publicKey\": \"" + packages::ToHex(key) + "\"}\n");
}

std::string SampleCodeBytes(const std::string& version) {
    // Bytes of every value, so that a scramble or copy fault shows.
    std::string image;
    // 7 and 256 share no factor, so each run of 256 steps gives every byte value once: 0, 7, 14
    // and so on, with i = 37 wrapping to 3. 3000 bytes make 11 full runs and 184 more.
    for (int i = 0; i < 3000; ++i) image.push_back(static_cast<char>(i * 7 % 256));
    // The version at the end makes the bytes differ between versions.
    return image + version;
}

void WriteBuiltinFileList(const std::filesystem::path& builtinFolder,
                          const std::vector<std::string>& fileNames) {
    std::filesystem::create_directories(builtinFolder);
    // The inner pair starts with a string, so the library builds an object; no names give an empty
    // array.
    nlohmann::json list = {{"BuildinFiles", fileNames}};
    WriteFile(builtinFolder / "BuildinFileManifest.json", list.dump());
}

TestPackageSpec SamplePackageSpec(const std::string& version) {
    using packages::AssetKind;
    TestPackageSpec spec;
    spec.version = version;
    // Both code bundles change with the version, while the shader and world bytes do not.
    // Empty.dll.bytes covers an asset of zero length.
    spec.bundles = {
        {"code_hotfix",
         true,
         {{"Assets/Bundles/code/Hotfix.dll.bytes", AssetKind::TextAsset, SampleCodeBytes(version)}}},
        {"code_aot",
         false,
         {{"Assets/Bundles/code_aot/Base.dll.bytes", AssetKind::TextAsset, "aot data " + version},
          {"Assets/Bundles/code_aot/Empty.dll.bytes", AssetKind::TextAsset, ""}}},
        {"shaders",
         false,
         {{"Assets/Bundles/ShaderVariants/ShaderVariants.shadervariants", AssetKind::ShaderVariantCollection,
           R"({"variants": [{"shader": "Fog/Blur", "keywords": ["HIGH"]}, {"shader": "Fog/Mask"}]})"}}},
        {"world",
         false,
         {{"Assets/Bundles/World/World.prefab", AssetKind::ObjectTemplate,
           R"({"name": "World", "children": [{"name": "Fog"}]})"}}},
    };
    return spec;
}

}  // namespace lunvar::test
