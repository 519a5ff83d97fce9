/*
 * Takes a package from its parameters to an active, verified manifest, and later updates that
 * manifest and clears the cache by it. The operations share one PackageState: initialising fills
 * in the key, the folders and usually a manifest, and the others refuse to run until that has
 * succeeded. In host mode a version is asked for first, then the manifest of that version is
 * fetched, checked, optionally saved and activated. Fetching spans several updates, with the state
 * tested again in each one; the disk work is done within a single update.
 */
#include "platform/packages/detail/PackageOperations.h"

#include <chrono>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AtomicWrite.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/EngineLog.h"
#include "platform/packages/SafeName.h"
#include "platform/packages/detail/PackageFiles.h"

namespace packages::detail {

namespace {

// Also bounds the simulation's key file and the version file fetched from the host.
constexpr std::size_t kMaxVersionFileBytes = 4096;
constexpr const char* kKeyResource = "PackageSigningKey";
constexpr const char* kKeyFileName = "PackageSigningKey.json";

std::string NotInitialised(const PackageState& state) {
    return "package " + state.name + " is not initialised";
}

// Gives nothing when the resource is absent, has no text or does not parse; *error is written only
// in those cases.
std::optional<PublicKey> BuiltinKey(std::string* error) {
    const auto text = engine::BuiltinResources::ReadText(kKeyResource);
    if (!text.found || !text.text) {
        *error =
            std::string("the verification key ") + kKeyResource + " is missing from the built-in resources";
        if (!text.problem.empty()) *error += ": " + text.problem;
        return std::nullopt;
    }
    std::string why;
    auto key = ParsePublicKeyJson(*text.text, &why);
    if (!key) *error = std::string("the verification key ") + kKeyResource + " is malformed: " + why;
    return key;
}

// Replaces the manifest and its file bytes together, because a later save writes these bytes under
// the version of this manifest. The old manifest object is not modified, so whoever still shares
// it keeps a consistent one.
void Activate(PackageState& state, PackageManifest manifest, std::string fileBytes) {
    state.manifest = std::make_shared<const PackageManifest>(std::move(manifest));
    state.manifestFileBytes = std::move(fileBytes);
}

// Uses only the folder of the given path. The manifest's own name is worked out from the package
// name and the version file there, and the key is read from the same folder instead of the
// built-in resources.
bool InitializeSimulated(PackageState& state, std::string* error) {
    const std::filesystem::path manifestPath = state.parameters.simulatedManifestPath;
    if (manifestPath.empty()) {
        *error = "no simulated manifest path was given";
        return false;
    }
    state.packageFolder = manifestPath.parent_path();
    std::string why;
    const auto keyText = ReadSmallFile(state.packageFolder / kKeyFileName, kMaxVersionFileBytes, &why);
    if (!keyText) {
        *error = "the simulation's verification key is missing: " + why;
        return false;
    }
    const auto key = ParsePublicKeyJson(*keyText, &why);
    if (!key) {
        *error = "the simulation's verification key is malformed: " + why;
        return false;
    }
    state.publicKey = *key;
    auto local = ReadLocalManifest(state.packageFolder, state.name, state.publicKey, &why);
    if (!local) {
        *error = "the simulated manifest cannot be used: " + why;
        return false;
    }
    Activate(state, std::move(local->manifest), std::move(local->fileBytes));
    return true;
}

// The shipped manifest is the only source in this mode, so a missing or damaged one is an error,
// not a warning as in host mode.
bool InitializeOffline(PackageState& state, std::string* error) {
    const auto key = BuiltinKey(error);
    if (!key) return false;
    state.publicKey = *key;
    state.packageFolder = std::filesystem::path(engine::Application::dataPath()) / "Packages" / state.name;
    std::string why;
    auto local = ReadLocalManifest(state.packageFolder, state.name, state.publicKey, &why);
    if (!local) {
        *error = "the shipped manifest cannot be used: " + why;
        return false;
    }
    Activate(state, std::move(local->manifest), std::move(local->fileBytes));
    return true;
}

bool InitializeHost(PackageState& state, std::string* error) {
    if (!state.parameters.remoteServices || !state.parameters.builtinQueryServices) {
        *error = "the host mode needs a remote address service and a built-in file query";
        return false;
    }
    const auto key = BuiltinKey(error);
    if (!key) return false;
    state.publicKey = *key;
    state.packageFolder = std::filesystem::path(engine::Application::dataPath()) / "Packages" / state.name;
    state.cacheRoot =
        std::filesystem::path(engine::Application::persistentDataFolder()) / "Packages" / state.name;
    std::string why;
    // With an error code, exists does not throw; a path that cannot be queried counts as having no
    // manifest.
    std::error_code ec;
    // The manifest saved by the last update wins over the one that shipped; a damaged one is passed over.
    if (std::filesystem::exists(state.ManifestFolder() / VersionFileName(state.name), ec)) {
        if (auto saved = ReadLocalManifest(state.ManifestFolder(), state.name, state.publicKey, &why)) {
            Activate(state, std::move(saved->manifest), std::move(saved->fileBytes));
            return true;
        }
        engine::EngineLog::LogWarning("package " + state.name + ": the saved manifest is not used: " + why);
    }
    if (std::filesystem::exists(state.packageFolder / VersionFileName(state.name), ec)) {
        if (auto shipped = ReadLocalManifest(state.packageFolder, state.name, state.publicKey, &why)) {
            Activate(state, std::move(shipped->manifest), std::move(shipped->fileBytes));
            return true;
        }
        engine::EngineLog::LogWarning("package " + state.name + ": the shipped manifest is not used: " + why);
    }
    // No usable manifest is still a success: the host can supply one through VersionOperation and
    // ManifestOperation. Code that runs after a host initialisation must therefore expect
    // state.manifest to be null.
    return true;
}

}  // namespace

// Does all its work in one update, since every source is on disk or built in.
void InitializeOperation::OnUpdate() {
    auto& state = *_state;
    if (state.dropped) return Fail("package " + state.name + " was dropped");
    std::string error;
    bool ok = false;
    switch (state.parameters.playMode) {
        case PlayMode::EditorSimulate:
            ok = InitializeSimulated(state, &error);
            break;
        case PlayMode::Offline:
            ok = InitializeOffline(state, &error);
            break;
        case PlayMode::Host:
            ok = InitializeHost(state, &error);
            break;
        default:
            error = "the play mode is not supported";
            break;
    }
    if (!ok) {
        // Manifest and bytes are cleared together, so a failed start leaves neither of them behind
        // from an earlier one.
        state.manifest.reset();
        state.manifestFileBytes.clear();
        return Fail("package " + state.name + ": " + error);
    }
    state.initialized = true;
    Succeed();
}

VersionOperation::VersionOperation(std::shared_ptr<PackageState> state, bool appendTimeTicks,
                                   int timeoutSeconds)
    : _state(std::move(state)), _appendTimeTicks(appendTimeTicks), _timeoutSeconds(timeoutSeconds) {}

// Only finds out a version and leaves the package state as it is. Outside host mode the answer is
// the version of the active manifest, given at once.
void VersionOperation::OnUpdate() {
    auto& state = *_state;
    if (state.dropped || !state.initialized) return Fail(NotInitialised(state));
    if (state.parameters.playMode != PlayMode::Host) {
        if (!state.manifest) return Fail("package " + state.name + " has no manifest");
        SetPackageVersion(state.manifest->packageVersion);
        return Succeed();
    }
    // Created in the first update and kept for the next ones; the timeout therefore runs from here
    // and not from the operation's construction.
    if (!_fetch) {
        std::string suffix;
        if (_appendTimeTicks) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            // The milliseconds since the epoch make the address differ between requests: one
            // second past it gives "?t=1000".
            suffix = "?t=" + std::to_string(ms);
        }
        _fetch.emplace(state.parameters.remoteServices, VersionFileName(state.name), std::move(suffix),
                       kMaxVersionFileBytes, _timeoutSeconds);
    }
    const auto done = _fetch->Poll();
    // An empty optional means still running, so the operation simply waits for its next update;
    // false inside it means that the fetch failed.
    if (!done) return;
    if (!*done) return Fail(_fetch->error());
    std::string why;
    auto version = ParseVersionFile(_fetch->data(), &why);
    if (!version) return Fail("the host's " + VersionFileName(state.name) + " is malformed: " + why);
    SetPackageVersion(std::move(*version));
    Succeed();
}

ManifestOperation::ManifestOperation(std::shared_ptr<PackageState> state, std::string version, bool autoSave,
                                     int timeoutSeconds)
    : _state(std::move(state)),
      _version(std::move(version)),
      _autoSave(autoSave),
      _timeoutSeconds(timeoutSeconds) {}

void ManifestOperation::OnUpdate() {
    auto& state = *_state;
    if (state.dropped || !state.initialized) return Fail(NotInitialised(state));
    // The version becomes part of a file name and of an address, so it is checked before either is
    // built.
    if (!IsValidPackageVersion(_version)) return Fail("\"" + _version + "\" is not a valid package version");
    // Worked out anew in each update: if another operation activates the same version while this
    // one is fetching, this one ends without waiting for its own download.
    const bool active = state.manifest && state.manifest->packageVersion == _version;
    if (state.parameters.playMode != PlayMode::Host) {
        // Without a host there is nowhere to get another version, so the operation can only
        // confirm the one that is active.
        if (!active) {
            return Fail("package " + state.name + " has only version " +
                        (state.manifest ? state.manifest->packageVersion : std::string("(none)")));
        }
        return Succeed();
    }
    if (active) {
        std::string error;
        // The active manifest may never have been saved, for instance when it shipped with the
        // application or was fetched without autoSave. The bytes kept in the state are written,
        // with no new download.
        if (_autoSave && !SaveManifest(state, _version, state.manifestFileBytes, &error)) return Fail(error);
        return Succeed();
    }
    if (!_fetch) {
        _fetch.emplace(state.parameters.remoteServices, ManifestFileName(state.name, _version), std::string(),
                       kMaxManifestBytes, _timeoutSeconds);
    }
    const auto done = _fetch->Poll();
    if (!done) return;
    if (!*done) return Fail(_fetch->error());
    std::string why;
    auto manifest = ReadSignedManifest(_fetch->data(), state.publicKey, state.name, _version, &why);
    // Up to this point nothing has been saved or activated, so a refused manifest leaves the
    // previous one in use.
    if (!manifest) return Fail(ManifestFileName(state.name, _version) + ": " + why);
    Adopt(std::move(*manifest), _fetch->data());
}

void ManifestOperation::Adopt(PackageManifest manifest, std::string fileBytes) {
    std::string error;
    // Saving comes before activating: if the disk write fails, the package goes on with its old
    // manifest. It also has to come first because Activate takes the bytes away.
    if (_autoSave && !SaveManifest(*_state, _version, fileBytes, &error)) return Fail(error);
    Activate(*_state, std::move(manifest), std::move(fileBytes));
    Succeed();
}

// Writes the new manifest, then the version file that points to it, and removes old manifests
// last. If the process stops between the two writes, the old version file still names a manifest
// that exists.
bool SaveManifest(const PackageState& state, const std::string& version, const std::string& fileBytes,
                  std::string* error) {
    const auto folder = state.ManifestFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    const std::string manifestName = ManifestFileName(state.name, version);
    // The manifest first: a version file always names a manifest that is there.
    if (!engine::WriteFileAtomically(folder / manifestName, fileBytes, error)) return false;
    if (!engine::WriteFileAtomically(folder / VersionFileName(state.name), version + "\n", error))
        return false;
    // Collected first and deleted afterwards, because it is unspecified whether a directory
    // iterator notices changes made while it runs.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = entry.path().filename().string();
        // is_regular_file follows links, so the is_symlink test is needed to leave links alone.
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec) && name != manifestName &&
            name.ends_with(".manifest")) {
            stale.push_back(entry.path());
        }
    }
    // A leftover that cannot be removed does not fail the save: readers go by the version file and
    // never open it.
    for (const auto& path : stale) std::filesystem::remove(path, ec);
    return true;
}

void ClearCacheOperation::OnUpdate() {
    auto& state = *_state;
    if (state.dropped || !state.initialized) return Fail(NotInitialised(state));
    // Without a manifest there is no list of files to keep, and every cached file would look
    // unused, so nothing is deleted.
    if (state.parameters.playMode != PlayMode::Host || !state.manifest) return Succeed();
    const auto folder = state.CacheFilesFolder();
    std::error_code ec;
    // A folder that does not exist yet has nothing to clear, and one that is itself a link is left
    // untouched.
    if (std::filesystem::symlink_status(folder, ec).type() != std::filesystem::file_type::directory) {
        return Succeed();
    }
    std::vector<std::filesystem::path> unused;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // symlink_status: a link is never followed, whatever it points at.
        if (entry.symlink_status(ec).type() != std::filesystem::file_type::regular) continue;
        // Files are matched by name alone; their content is not examined here.
        if (state.manifest->FindBundleByFileName(entry.path().filename().string()) == nullptr) {
            unused.push_back(entry.path());
        }
    }
    if (ec) return Fail("cannot list " + folder.string() + ": " + ec.message());
    std::string failures;
    // One failure does not stop the rest: the names that could not be deleted are gathered and
    // reported together. A file that has vanished in the meantime sets no error and counts as
    // deleted.
    for (const auto& path : unused) {
        std::filesystem::remove(path, ec);
        if (ec) failures += (failures.empty() ? "" : ", ") + path.filename().string();
    }
    if (!failures.empty()) return Fail("cannot delete " + failures);
    Succeed();
}

}  // namespace packages::detail
