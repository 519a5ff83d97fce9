#pragma once

#include <memory>

#include "platform/engine/Stream.h"
#include "platform/packages/AssetBundle.h"
#include "platform/packages/DecryptFileInfo.h"

namespace packages {

// The hook through which the manager opens and loads every bundle that the manifest marks as scrambled.
// An implementation opens a stream on fileInfo.fileLoadPath (one that undoes the scramble as it reads),
// hands it back through managedStream, and returns the engine's load from that stream
// (AssetBundle::LoadFromStream or LoadFromStreamAsync) with fileInfo.fileLoadCRC.
//
// Ownership: from the moment it is handed back, the manager owns managedStream and closes it when the
// load has ended; the hook keeps no reference. Called on the main thread only. Anything the hook throws
// (a missing or unreadable file) is caught by the manager and becomes the failure of the load that
// needed the bundle, with the exception's text as its error.
class IDecryptionServices {
public:
    virtual ~IDecryptionServices() = default;

    // The bundle, or null when the engine refused the stream's bytes.
    virtual std::shared_ptr<AssetBundle> LoadBundle(const DecryptFileInfo& fileInfo,
                                                    std::unique_ptr<engine::Stream>& managedStream) = 0;
    // The engine's asynchronous load request on the handed-back stream.
    virtual std::shared_ptr<AssetBundleCreateRequest> LoadBundleAsync(
        const DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) = 0;
};

}  // namespace packages
