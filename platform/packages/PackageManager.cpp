/*
 * Keeps the packages of the current engine boot in one function-local state: a name-to-package
 * map, a default package and an initialised flag. Initialize hooks shutdown and sets the flag,
 * CreatePackage fills the map, and the shutdown callback resets all three. SimulateBuild uses none
 * of that state; it runs the package builder on a source folder and hands back a manifest path.
 */
#include "platform/packages/PackageManager.h"

#include <stdlib.h>

#include <map>
#include <system_error>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/AtomicWrite.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/MainThread.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/PackageBuilder.h"
#include "platform/packages/PackageManifest.h"

namespace packages {

namespace {

struct ManagerState {
    bool initialized = false;
    std::map<std::string, std::shared_ptr<ResourcePackage>> packages;
    std::shared_ptr<ResourcePackage> defaultPackage;
};

// Constructed on first use, so no other static's initialisation order matters.
ManagerState& State() {
    static ManagerState state;
    return state;
}

// Packages belong to one engine boot: shutdown lets go of them and of everything they loaded.
void DropAll() {
    auto& s = State();
    // The map is moved out so that the state is already empty and uninitialised when the packages
    // are released. Code run by their destruction that asks the manager for a package then gets
    // null instead of reaching into a map being cleared. A package that a caller still holds
    // outlives this.
    auto packages = std::move(s.packages);
    s = {};
    packages.clear();
}

void EnsureHooked() {
    // This static lies outside ManagerState, so the reset in DropAll leaves it set: initialising
    // again after a shutdown adds no second callback.
    static const bool hooked = [] {
        engine::FrameLoop::AddShutdownCallback(&DropAll);
        return true;
    }();
    (void)hooked;
}

void RequireInitialized(const char* call) {
    if (!State().initialized) {
        throw engine::InvalidOperationException(std::string(call) +
                                                ": the package manager is not initialised");
    }
}

}  // namespace

void PackageManager::Initialize() {
    LUNVAR_ASSERT_MAIN_THREAD("packages::PackageManager::Initialize");
    EnsureHooked();
    State().initialized = true;
}

bool PackageManager::IsInitialized() {
    return State().initialized;
}

std::shared_ptr<ResourcePackage> PackageManager::CreatePackage(const std::string& name) {
    LUNVAR_ASSERT_MAIN_THREAD("packages::PackageManager::CreatePackage");
    RequireInitialized("CreatePackage");
    if (!IsValidPackageName(name))
        throw engine::ArgumentException("\"" + name + "\" is not a valid package name");
    auto& packages = State().packages;
    // Tested before construction, so a duplicate name leaves the existing package untouched and
    // creates nothing.
    if (packages.contains(name)) throw engine::DuplicateKeyException("package " + name + " exists already");
    auto package = std::make_shared<ResourcePackage>(name);
    packages.emplace(name, package);
    return package;
}

std::shared_ptr<ResourcePackage> PackageManager::GetPackage(const std::string& name) {
    RequireInitialized("GetPackage");
    auto package = TryGetPackage(name);
    if (!package) throw engine::KeyNotFoundException("package " + name + " does not exist");
    return package;
}

std::shared_ptr<ResourcePackage> PackageManager::TryGetPackage(const std::string& name) {
    const auto& packages = State().packages;
    // find, unlike operator[], adds no null entry for an unknown name, which would later make
    // CreatePackage report a duplicate.
    const auto it = packages.find(name);
    return it != packages.end() ? it->second : nullptr;
}

void PackageManager::SetDefaultPackage(std::shared_ptr<ResourcePackage> package) {
    RequireInitialized("SetDefaultPackage");
    // Null is accepted and clears the default. The package is not looked up in the map, so one
    // that was never registered here can be the default too.
    State().defaultPackage = std::move(package);
}

std::shared_ptr<ResourcePackage> PackageManager::DefaultPackage() {
    return State().defaultPackage;
}

std::shared_ptr<PackageDownloaderOperation> PackageManager::CreateResourceDownloader(int maxConcurrent,
                                                                                     int retries,
                                                                                     int timeoutSeconds) {
    const auto package = DefaultPackage();
    if (!package)
        throw engine::InvalidOperationException("CreateResourceDownloader: there is no default package");
    return package->CreateResourceDownloader(maxConcurrent, retries, timeoutSeconds);
}

std::string PackageManager::SimulateBuild(const std::string& packageName) {
    if (!IsValidPackageName(packageName)) {
        throw engine::ArgumentException("\"" + packageName + "\" is not a valid package name");
    }
    const std::filesystem::path source =
        std::filesystem::path(engine::Application::dataPath()) / "PackageSource" / packageName;
    const std::filesystem::path parent =
        std::filesystem::path(engine::Application::persistentDataFolder()) / "PackageSimulation";
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    // A folder of its own per build, so that a second process simulating at the same time keeps its files.
    std::string folderTemplate = (parent / (packageName + "-XXXXXX")).string();
    // ec is tested first, so mkdtemp is not tried when the parent folder could not be made.
    // mkdtemp replaces the six X characters in place: for package Demo, "Demo-XXXXXX" becomes
    // something like "Demo-a1B2c3", and folderTemplate then holds the real path.
    if (ec || ::mkdtemp(folderTemplate.data()) == nullptr) {
        throw engine::InvalidOperationException("editor simulation of " + packageName +
                                                ": cannot create a folder in " + parent.string());
    }
    const std::filesystem::path output = folderTemplate;
    SigningKeys keys;
    if (!GenerateSigningKeys(keys)) {
        throw engine::InvalidOperationException("editor simulation of " + packageName + ": no signing key");
    }
    // Only the public half goes to disk; the secret key stays in the local keys and options.
    const std::string keyJson = "{\"publicKey\": \"" + ToHex(keys.publicKey) + "\"}\n";
    std::string error;
    if (!engine::WriteFileAtomically(output / "PackageSigningKey.json", keyJson, &error)) {
        throw engine::InvalidOperationException("editor simulation of " + packageName + ": " + error);
    }
    // packageVersion stays empty, so the version comes from package.json, and scrambleKey keeps
    // its default.
    PackageBuildOptions options;
    options.sourceFolder = source;
    options.outputFolder = output;
    options.secretKey = keys.secretKey;
    const auto result = BuildPackage(options);
    if (!result.ok)
        throw engine::InvalidOperationException("editor simulation of " + packageName + ": " + result.error);
    // The builder takes the name from package.json, not from the folder, so a folder Demo whose
    // file says Other builds well and is rejected only here. The files already written stay in the
    // output folder, as they do after a failed build.
    if (result.packageName != packageName) {
        throw engine::InvalidOperationException("editor simulation of " + packageName +
                                                ": the source is package " + result.packageName);
    }
    return result.manifestFile.string();
}

}  // namespace packages
