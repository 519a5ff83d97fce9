#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Stream.h"

namespace packages {

namespace detail {
struct BundleContents;
struct BundleLoadState;
}  // namespace detail

class AssetBundleCreateRequest;

// A loaded bundle: the immutable bytes of one bundle file and its entry table. The bytes are shared by
// every asset read from it and are never copied per reader. Main thread only.
class AssetBundle {
public:
    // Reads the stream from its position to its end in reads of managedReadBufferSize bytes (0 counts as
    // 1024), checks the CRC-32 of the bytes read against crc and parses the container. Null, with the
    // reason in *error when error is given, for a CRC mismatch, a malformed container or a stream that
    // throws. The stream is not needed afterwards.
    static std::shared_ptr<AssetBundle> LoadFromStream(engine::Stream& stream, std::uint32_t crc,
                                                       std::uint32_t managedReadBufferSize,
                                                       std::string* error = nullptr);
    // The same spread over frames: the request reads a part of the stream in each update stage until it is
    // done. The stream must live until the request is done (the manager owns both).
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromStreamAsync(engine::Stream& stream,
                                                                         std::uint32_t crc,
                                                                         std::uint32_t managedReadBufferSize);

    explicit AssetBundle(std::shared_ptr<const detail::BundleContents> contents);
    const detail::BundleContents& contents() const { return *_contents; }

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

private:
    std::shared_ptr<detail::BundleLoadState> _state;
};

}  // namespace packages
