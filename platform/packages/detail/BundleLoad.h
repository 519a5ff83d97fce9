#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Stream.h"
#include "platform/packages/AssetBundle.h"
#include "platform/packages/BundleContainer.h"

namespace packages::detail {

struct AddressHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// A parsed bundle: the one buffer every asset view points into, and the checked entry table.
struct BundleContents {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::vector<BundleEntry> entries;
    std::unordered_map<std::string, std::size_t, AddressHash, std::equal_to<>> index;
};

// One load in progress: the bytes read so far, checked and parsed once the stream is read to the length
// it had at the start.
struct BundleLoadState {
    engine::Stream* stream = nullptr;
    std::uint32_t expectedCrc = 0;
    std::uint32_t pieceSize = kDefaultManagedReadBufferSize;
    bool started = false;
    std::shared_ptr<std::vector<std::uint8_t>> buffer;
    std::uint64_t filled = 0;
    std::uint32_t crc = 0;

    bool done = false;
    std::shared_ptr<AssetBundle> bundle;
    std::string error;

    // Reads at most budget bytes (a whole piece at least); true once the load has ended, either way.
    // Never throws: a stream that throws ends the load with its text.
    bool Advance(std::int64_t budget) noexcept;
    void Fail(std::string text) noexcept;
};

}  // namespace packages::detail
