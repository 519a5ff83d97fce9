#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/packages/AsyncOperationBase.h"
#include "platform/packages/PackageVersionOperation.h"
#include "platform/packages/detail/HostFetch.h"
#include "platform/packages/detail/PackageState.h"

namespace packages::detail {

// Sets the package up from its parameters in its first poll.
class InitializeOperation final : public AsyncOperationBase {
public:
    explicit InitializeOperation(std::shared_ptr<PackageState> state) : _state(std::move(state)) {}

protected:
    void OnUpdate() override;

private:
    std::shared_ptr<PackageState> _state;
};

class VersionOperation final : public PackageVersionOperation {
public:
    VersionOperation(std::shared_ptr<PackageState> state, bool appendTimeTicks, int timeoutSeconds);

protected:
    void OnUpdate() override;

private:
    std::shared_ptr<PackageState> _state;
    bool _appendTimeTicks;
    int _timeoutSeconds;
    std::optional<HostFetch> _fetch;
};

class ManifestOperation final : public AsyncOperationBase {
public:
    ManifestOperation(std::shared_ptr<PackageState> state, std::string version, bool autoSave,
                      int timeoutSeconds);

protected:
    void OnUpdate() override;

private:
    // Saves (when asked) and activates a verified manifest.
    void Adopt(PackageManifest manifest, std::string fileBytes);

    std::shared_ptr<PackageState> _state;
    std::string _version;
    bool _autoSave;
    int _timeoutSeconds;
    std::optional<HostFetch> _fetch;
};

class ClearCacheOperation final : public AsyncOperationBase {
public:
    explicit ClearCacheOperation(std::shared_ptr<PackageState> state) : _state(std::move(state)) {}

protected:
    void OnUpdate() override;

private:
    std::shared_ptr<PackageState> _state;
};

// Writes the manifest and then the version file into the cache's manifest folder, each atomically, and
// removes older manifests there. False with *error when a write fails.
bool SaveManifest(const PackageState& state, const std::string& version, const std::string& fileBytes,
                  std::string* error);

}  // namespace packages::detail
