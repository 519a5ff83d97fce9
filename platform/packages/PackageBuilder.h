#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/BundleScramble.h"
#include "platform/packages/ManifestSignature.h"

namespace packages {

// ---------------------------------------------------------------------------------------------------
// Building a package
// ---------------------------------------------------------------------------------------------------
//
// A package source folder holds package.json and the asset files it names:
//
//   {"packageName": "DefaultPackage", "version": "1.0.0",
//    "bundles": [{"name": "code_hotfix", "scrambled": true,
//                 "assets": [{"address": "Assets/Bundles/code/Hotfix.dll.bytes",
//                             "file": "code/Hotfix.dll.bytes", "kind": "TextAsset"}]}]}
//
// "scrambled" is optional (false). "kind" is optional: ".template.json" and ".prefab.json" files are
// object templates, ".shadervariants.json" files shader-variant collections, anything else a text asset.
// An asset's "file" is a relative path that must stay inside the source folder (no "..", no absolute
// path, no link that leads out) and name a regular file. JSON kinds must hold a JSON object.

struct PackageBuildOptions {
    std::filesystem::path sourceFolder;  // holds package.json and the asset files
    std::filesystem::path outputFolder;  // version file, manifest, bundles written here (created)
    std::string packageVersion;          // empty: package.json's "version"
    SecretKey secretKey{};
    std::uint8_t scrambleKey = kBundleScrambleKey;
    std::filesystem::path builtinFileListPath;  // when set: BuildinFileManifest.json of every file written
};

// The paths are those of the files written, also when a later step failed.
struct PackageBuildResult {
    bool ok = false;
    std::string error;
    std::string packageName;
    std::string packageVersion;
    std::filesystem::path versionFile;
    std::filesystem::path manifestFile;
    std::vector<std::filesystem::path> bundleFiles;
};

// Builds the package: every bundle file, then the signed manifest, then the version file (last, so a
// reader that finds the version finds its manifest), each written atomically; then the built-in file
// list when asked for. Bundles of other builds in the output folder are left alone. Every source
// mistake is found before anything is written; on failure ok is false and error names the file or
// field ("bundles[1].assets[0].file: leaves the source folder"). Throws nothing.
PackageBuildResult BuildPackage(const PackageBuildOptions& options);

// ---------------------------------------------------------------------------------------------------
// Checking a built package
// ---------------------------------------------------------------------------------------------------

struct PackageVerifyResult {
    bool ok = false;
    std::string error;
    std::string packageVersion;
    std::size_t bundleCount = 0;
};

// Checks a package folder as a client would: the version file, the manifest's signature against
// publicKey and its package and version, and every bundle's size, CRC-32 and SHA-256 of the stored
// bytes, then its container (unscrambled with scrambleKey when scrambled) against contentCrc and the
// manifest's addresses and kinds. Throws nothing.
PackageVerifyResult VerifyPackage(const std::filesystem::path& folder, const PublicKey& publicKey,
                                  std::string_view packageName,
                                  std::uint8_t scrambleKey = kBundleScrambleKey);

}  // namespace packages
