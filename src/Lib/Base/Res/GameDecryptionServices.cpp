/*
 * Opens a scrambled bundle file and loads an asset bundle from it, at once or through a request.
 * Both ways share OpenInto, and differ only in the engine load they call.
 */
#include "Lib/Base/Res/GameDecryptionServices.h"

#include "Lib/Base/Res/BundleStream.h"

namespace {

// Opens the stream and hands it to the manager first, so that the manager owns it even when the load
// that follows fails.
engine::Stream& OpenInto(const packages::DecryptFileInfo& fileInfo,
                         std::unique_ptr<engine::Stream>& managedStream) {
    // Opening comes before managedStream is touched, so a file that cannot be opened leaves the
    // caller's pointer as it was.
    auto stream = std::make_unique<BundleStream>(fileInfo.fileLoadPath, engine::FileMode::Open,
                                                 engine::FileAccess::Read, engine::FileShare::Read);
    // Taken before the move, which leaves stream null; the object itself stays at the same address
    // under its new owner.
    engine::Stream& opened = *stream;
    managedStream = std::move(stream);
    return opened;
}

}  // namespace

std::uint32_t GameDecryptionServices::GetManagedReadBufferSize() {
    return 1024;
}

std::shared_ptr<packages::AssetBundle> GameDecryptionServices::LoadBundle(
    const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) {
    engine::Stream& stream = OpenInto(fileInfo, managedStream);
    return packages::AssetBundle::LoadFromStream(stream, fileInfo.fileLoadCRC, GetManagedReadBufferSize());
}

std::shared_ptr<packages::AssetBundleCreateRequest> GameDecryptionServices::LoadBundleAsync(
    const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) {
    engine::Stream& stream = OpenInto(fileInfo, managedStream);
    return packages::AssetBundle::LoadFromStreamAsync(stream, fileInfo.fileLoadCRC,
                                                      GetManagedReadBufferSize());
}
