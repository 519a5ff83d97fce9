#pragma once

#include <memory>
#include <string>

#include "platform/packages/PackageDownloaderOperation.h"
#include "platform/packages/ResourcePackage.h"

namespace packages {

// The process's asset packages by name. Per engine boot: shutdown drops every package (and fails their
// running operations), after which Initialize is needed again. Main thread only.
class PackageManager {
public:
    // Once per boot; a second call does nothing.
    static void Initialize();
    static bool IsInitialized();

    // Throws engine::InvalidOperationException before Initialize, engine::ArgumentException for a name that
    // is not a valid package name, and engine::DuplicateKeyException when the name exists.
    static std::shared_ptr<ResourcePackage> CreatePackage(const std::string& name);
    // Throws engine::KeyNotFoundException when absent (and InvalidOperationException before Initialize).
    static std::shared_ptr<ResourcePackage> GetPackage(const std::string& name);
    // Null when absent or before Initialize.
    static std::shared_ptr<ResourcePackage> TryGetPackage(const std::string& name);

    static void SetDefaultPackage(std::shared_ptr<ResourcePackage> package);
    static std::shared_ptr<ResourcePackage> DefaultPackage();
    // The default package's downloader; throws engine::InvalidOperationException without a default package.
    static std::shared_ptr<PackageDownloaderOperation> CreateResourceDownloader(int maxConcurrent,
                                                                                int retries,
                                                                                int timeoutSeconds = 60);

    // Editor simulation: builds "<data>/PackageSource/<name>" into a fresh folder under
    // "<persistentData>/PackageSimulation/", signed with a fresh key whose public half is written beside it
    // ("PackageSigningKey.json"), and returns the manifest's path for PackageInitParameters::EditorSimulate.
    // Throws engine::InvalidOperationException with the builder's error when the build fails.
    static std::string SimulateBuild(const std::string& packageName);
};

}  // namespace packages
