#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/PackageManifest.h"

namespace packages {

// The bundle container: one file holding the bytes of its assets. Little-endian throughout:
//
//   offset 0   8 bytes   magic "LVBUNDLE"
//          8   u32       format version (1)
//         12   u32       entry count
//         16   entries   per entry: u32 address length, u32 kind, u64 data offset, u64 data size,
//                        then the address's UTF-8 bytes
//              data      the entries' bytes, each at its offset
//
// A reader trusts nothing in it: the table must fit in the file, every entry's data must lie after the
// table and inside the file, addresses are valid, known kinds, and each address appears once.

inline constexpr char kBundleMagic[8] = {'L', 'V', 'B', 'U', 'N', 'D', 'L', 'E'};
inline constexpr std::uint32_t kBundleFormatVersion = 1;
inline constexpr std::uint64_t kBundleHeaderSize = 16;
inline constexpr std::uint64_t kBundleEntryFixedSize = 24;
inline constexpr std::uint32_t kMaxBundleEntries = 1u << 20;

// Writes a container in memory. Addresses must be unique and valid (AddEntry returns false otherwise).
class BundleWriter {
public:
    bool AddEntry(std::string address, AssetKind kind, std::string bytes);
    // The container file's bytes, entries in the order added.
    std::string Serialize() const;

private:
    struct Entry {
        std::string address;
        AssetKind kind;
        std::string bytes;
    };
    std::vector<Entry> _entries;
};

// Where a reader gets the container's bytes from: a file stream, a stream that unscrambles, memory.
// Implementations may throw; the reader turns that into an error result.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The source's length in bytes.
    virtual std::uint64_t Size() = 0;
    // Reads up to out.size() bytes starting at offset and returns how many were read (0 at the end).
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}
    explicit MemoryByteSource(std::string_view bytes)
        : _bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}
    std::uint64_t Size() override { return _bytes.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> _bytes;
};

struct BundleEntry {
    std::string address;
    AssetKind kind = AssetKind::TextAsset;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The entry table of one container, read and checked. Every read goes to the source in pieces of at
// most bufferSize bytes (at least 1), as the decryption hook's managed read buffer asks.
class BundleReader {
public:
    // The table, or nothing with *error ("not a bundle", "entry 3 lies outside the file", ...).
    static std::optional<BundleReader> Open(ByteSource& source, std::uint32_t bufferSize,
                                            std::string* error = nullptr) noexcept;

    const std::vector<BundleEntry>& entries() const noexcept { return _entries; }
    const BundleEntry* Find(std::string_view address) const noexcept;

    // An entry's bytes read from the source, or nothing with *error when the source ends early or fails.
    std::optional<std::vector<std::uint8_t>> ReadEntry(ByteSource& source, const BundleEntry& entry,
                                                       std::string* error = nullptr) const noexcept;

private:
    std::vector<BundleEntry> _entries;
    std::uint32_t _bufferSize = 1024;
};

}  // namespace packages
