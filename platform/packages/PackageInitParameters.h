#pragma once

#include <memory>
#include <string>

#include "platform/packages/IBuildinQueryServices.h"
#include "platform/packages/IDecryptionServices.h"
#include "platform/packages/IRemoteServices.h"
#include "platform/packages/PlayMode.h"

namespace packages {

// How ResourcePackage::InitializeAsync sets a package up. The hooks are shared with the caller; the
// package keeps them for its lifetime. decryptionServices is needed as soon as a scrambled bundle loads
// (a scrambled bundle without it fails its load); the host mode needs both other hooks.
struct PackageInitParameters {
    PlayMode playMode = PlayMode::Offline;
    // EditorSimulate: the manifest file PackageManager::SimulateBuild wrote.
    std::string simulatedManifestPath;
    std::shared_ptr<IBuildinQueryServices> builtinQueryServices;
    std::shared_ptr<IRemoteServices> remoteServices;
    std::shared_ptr<IDecryptionServices> decryptionServices;

    static PackageInitParameters EditorSimulate(std::string manifestPath);
    static PackageInitParameters Offline();
    static PackageInitParameters Host(std::shared_ptr<IBuildinQueryServices> query,
                                      std::shared_ptr<IRemoteServices> remote);
    // Not supported: initialisation with it fails.
    static PackageInitParameters Web();
};

}  // namespace packages
