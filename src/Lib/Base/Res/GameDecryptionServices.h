#pragma once

#include <cstdint>
#include <memory>

#include "platform/packages/IDecryptionServices.h"

// The decryption hook of every play mode: opens each bundle file as a BundleStream (existing file, read
// access, others may read it too), hands the stream to the manager and loads the bundle from it through
// a managed read buffer of 1024 bytes, with the file's CRC as the expected one. Holds no state and keeps
// no reference to the stream.
//
// A load path that is missing or unreadable throws the file stream's error (engine::FileNotFoundException,
// engine::UnauthorizedAccessException) and hands back no stream; bytes that do not form a bundle once
// unscrambled, or do not match the CRC, are refused by the engine's load (a null bundle, or a request
// that ends without one).
class GameDecryptionServices final : public packages::IDecryptionServices {
public:
    GameDecryptionServices() = default;

    std::shared_ptr<packages::AssetBundle> LoadBundle(
        const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) override;
    std::shared_ptr<packages::AssetBundleCreateRequest> LoadBundleAsync(
        const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) override;

private:
    static std::uint32_t GetManagedReadBufferSize();
};
