#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Stream.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/PackageManifest.h"
#include "platform/tasks/Task.h"

namespace packages {

namespace detail {
struct BundleContents;
struct BundleLoadState;
}  // namespace detail

class AssetBundleCreateRequest;

// The largest bundle a stream may hold: a bundle is kept whole in memory.
inline constexpr std::int64_t kMaxBundleBytes = std::int64_t{1} << 31;
// The managed read buffer used when a caller passes 0.
inline constexpr std::uint32_t kDefaultManagedReadBufferSize = 1024;
// How many bytes an asynchronous load reads in one update stage.
inline constexpr std::int64_t kAsyncBundleBytesPerFrame = std::int64_t{4} << 20;

// One asset's bytes inside a loaded bundle: a view into the bundle's one shared buffer, kept alive by
// owner, so that handing it on copies nothing.
struct AssetBytes {
    AssetKind kind = AssetKind::TextAsset;
    std::shared_ptr<const std::vector<std::uint8_t>> owner;
    std::span<const std::uint8_t> bytes;
};

// A loaded bundle: the immutable bytes of one bundle file and its entry table. The bytes are shared by
// every asset read from it and are never copied per reader. Main thread only.
class AssetBundle {
public:
    // Reads the stream from its position to its end in reads of managedReadBufferSize bytes (0 counts as
    // 1024), checks the CRC-32 of the bytes read against crc and parses the container. Null, with the
    // reason in *error when error is given, for a CRC mismatch, a malformed container, a stream longer
    // than kMaxBundleBytes, one that ends before its length, or one that throws. The stream is not needed
    // afterwards. Never throws.
    static std::shared_ptr<AssetBundle> LoadFromStream(engine::Stream& stream, std::uint32_t crc,
                                                       std::uint32_t managedReadBufferSize,
                                                       std::string* error = nullptr);
    // The same spread over frames: from the next update stage on, the request reads up to
    // kAsyncBundleBytesPerFrame of the stream per update stage until it is done. The stream must live
    // until the request is done (the manager owns both); a request that every owner dropped stops reading.
    // Engine shutdown ends every pending request with an error.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromStreamAsync(engine::Stream& stream,
                                                                         std::uint32_t crc,
                                                                         std::uint32_t managedReadBufferSize);

    explicit AssetBundle(std::shared_ptr<const detail::BundleContents> contents);
    const detail::BundleContents& contents() const { return *_contents; }

    // The entries in container order.
    const std::vector<BundleEntry>& entries() const;
    // The entry of address (exact comparison), or null.
    const BundleEntry* Find(std::string_view address) const;
    // The bytes of address as a view into the shared buffer, or nothing when the bundle has no such asset.
    std::optional<AssetBytes> GetAssetBytes(std::string_view address) const;
    // The whole bundle file's bytes (unscrambled).
    const std::shared_ptr<const std::vector<std::uint8_t>>& bytes() const;

private:
    std::shared_ptr<const detail::BundleContents> _contents;
};

// The engine's asynchronous bundle load. isDone turns true in an update stage; then assetBundle() is the
// bundle, or null with error() saying why. Main thread only.
class AssetBundleCreateRequest {
public:
    explicit AssetBundleCreateRequest(std::shared_ptr<detail::BundleLoadState> state);

    bool isDone() const;
    std::shared_ptr<AssetBundle> assetBundle() const;
    const std::string& error() const;
    // How much of the stream has been read, 0 to 1.
    float progress() const;

private:
    std::shared_ptr<detail::BundleLoadState> _state;
};

// Waits for the request on the frame loop: the bundle, or a failure (engine::IOException with the
// request's error) when the load was refused. A null request fails at once with
// engine::ArgumentNullException.
tasks::Task<std::shared_ptr<AssetBundle>> WaitForBundle(std::shared_ptr<AssetBundleCreateRequest> request);

}  // namespace packages
