/*
 * Factories that start from the default parameters and fill in just the fields their play mode
 * uses.
 */
#include "platform/packages/PackageInitParameters.h"

#include <utility>

namespace packages {

PackageInitParameters PackageInitParameters::EditorSimulate(std::string manifestPath) {
    PackageInitParameters p;
    p.playMode = PlayMode::EditorSimulate;
    p.simulatedManifestPath = std::move(manifestPath);
    return p;
}

PackageInitParameters PackageInitParameters::Offline() {
    PackageInitParameters p;
    p.playMode = PlayMode::Offline;
    return p;
}

// Both hooks are stored as given, with no null check here. decryptionServices stays null, so a
// caller whose package has scrambled bundles sets it on the returned value.
PackageInitParameters PackageInitParameters::Host(std::shared_ptr<IBuildinQueryServices> query,
                                                  std::shared_ptr<IRemoteServices> remote) {
    PackageInitParameters p;
    p.playMode = PlayMode::Host;
    p.builtinQueryServices = std::move(query);
    p.remoteServices = std::move(remote);
    return p;
}

PackageInitParameters PackageInitParameters::Web() {
    PackageInitParameters p;
    p.playMode = PlayMode::Web;
    return p;
}

}  // namespace packages
