#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/packages/ManifestSignature.h"
#include "platform/packages/PackageManifest.h"

namespace lunvar::test {

// A signed package written straight from bytes, for tests of the package manager and its callers. It is
// laid out as a built package is: "<pkg>.version", "<pkg>_<ver>.manifest" and the bundle files, all in one
// folder.

struct TestAsset {
    std::string address;
    packages::AssetKind kind = packages::AssetKind::TextAsset;
    std::string bytes;
};

struct TestBundle {
    std::string name;
    bool scrambled = false;
    std::vector<TestAsset> assets;
};

struct TestPackageSpec {
    std::string packageName = "DefaultPackage";
    std::string version = "1.0.0";
    std::vector<TestBundle> bundles;
};

struct BuiltTestPackage {
    packages::PackageManifest manifest;
    std::string manifestFile;  // the signed manifest file's bytes
    std::filesystem::path folder;
    // Bundle name to its file in folder.
    std::map<std::string, std::filesystem::path> bundleFiles;

    const packages::BundleRecord& Bundle(const std::string& name) const;
};

// A fresh key pair.
packages::SigningKeys MakeSigningKeys();

// Writes the package into folder (created), scrambling the bundles marked so with the build's key.
BuiltTestPackage WriteTestPackage(const std::filesystem::path& folder, const TestPackageSpec& spec,
                                  const packages::SecretKey& secretKey);

// The public key as the built-in resource "PackageSigningKey" ("<builtin>/PackageSigningKey.json").
void WritePublicKeyResource(const std::filesystem::path& builtinFolder, const packages::PublicKey& key);

// The built-in file list as the built-in resource "BuildinFileManifest" ({"BuildinFiles": [...]}).
void WriteBuiltinFileList(const std::filesystem::path& builtinFolder,
                          const std::vector<std::string>& fileNames);

// The package the controller loads: code assemblies (scrambled), the precompiled data, the shader
// variants and the world template, at their addresses under "Assets/Bundles/". The version is given.
TestPackageSpec SamplePackageSpec(const std::string& version = "1.0.0");
// The bytes of the sample's code assembly at "Assets/Bundles/code/Hotfix.dll.bytes".
std::string SampleCodeBytes(const std::string& version);

}  // namespace lunvar::test
