/*
 * Turns named assets into one contiguous byte string and reads such a string back through a source
 * that may be slow, short or throwing. The writer lays out the header, then the table, then the
 * data, so it works out where the table ends before it emits the first offset. Reading goes in two
 * stages: Open parses and checks the whole table without touching the data, and ReadEntry later
 * fetches one entry's bytes. The reader keeps no source, so the caller passes one to both calls.
 */
#include "platform/packages/BundleContainer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

#include "platform/packages/SafeName.h"

namespace packages {

namespace {

void PutU32(std::string& out, std::uint32_t v) {
    // Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    // Starts at the highest byte, so 04 03 02 01 builds up 0x01, 0x0102, 0x010203, 0x01020304.
    // Going byte by byte also means p needs no alignment.
    for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

std::uint64_t GetU64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Tolerates a null error, so callers can report without testing for it.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Fills out from offset in reads of at most bufferSize bytes; false when the source ends first.
bool ReadExactly(ByteSource& source, std::uint64_t offset, std::span<std::uint8_t> out,
                 std::uint32_t bufferSize) {
    std::size_t done = 0;
    while (done < out.size()) {
        // With 2500 bytes to fill and a bufferSize of 1024 the requests are 1024, 1024 and 452. A
        // short read only moves done forward, and the next request covers the remainder.
        const std::size_t want = std::min<std::size_t>(out.size() - done, bufferSize);
        const std::size_t got = source.ReadAt(offset + done, out.subspan(done, want));
        // A count above want is refused as well, because done would then claim bytes that were
        // never asked for.
        if (got == 0 || got > want) return false;
        done += got;
    }
    return true;
}

}  // namespace

// A refused entry leaves the writer as it was. The duplicate scan is linear in the entries added
// so far.
bool BundleWriter::AddEntry(std::string address, AssetKind kind, std::string bytes) {
    if (!IsSafeAddress(address)) return false;
    for (const Entry& e : _entries) {
        if (e.address == address) return false;
    }
    _entries.push_back({std::move(address), kind, std::move(bytes)});
    return true;
}

std::string BundleWriter::Serialize() const {
    // Offsets count from the start of the file, so the table's full length must be known first.
    // Addresses "a" and "bc" give 16 + 25 + 26 = 67, where the first data begins; if that entry
    // holds 10 bytes, the second starts at 77.
    std::uint64_t tableEnd = kBundleHeaderSize;
    for (const Entry& e : _entries) tableEnd += kBundleEntryFixedSize + e.address.size();
    // The length is passed explicitly because the magic array has no terminating null.
    std::string out(kBundleMagic, sizeof kBundleMagic);
    PutU32(out, kBundleFormatVersion);
    PutU32(out, static_cast<std::uint32_t>(_entries.size()));
    std::uint64_t offset = tableEnd;
    for (const Entry& e : _entries) {
        PutU32(out, static_cast<std::uint32_t>(e.address.size()));
        PutU32(out, static_cast<std::uint32_t>(e.kind));
        PutU64(out, offset);
        PutU64(out, e.bytes.size());
        out += e.address;
        offset += e.bytes.size();
    }
    // Must run in the same order as the table loop, since the offsets written there are running
    // sums over that order.
    for (const Entry& e : _entries) out += e.bytes;
    return out;
}

std::size_t MemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Keeps the subtraction below from wrapping when offset is past the end.
    if (offset >= _bytes.size()) return 0;
    const std::size_t n = std::min<std::uint64_t>(out.size(), _bytes.size() - offset);
    std::memcpy(out.data(), _bytes.data() + offset, n);
    return n;
}

std::optional<BundleReader> BundleReader::Open(ByteSource& source, std::uint32_t bufferSize,
                                               std::string* error) noexcept {
    try {
        BundleReader reader;
        // A size of 0 would make every request empty, which ReadExactly takes for the end of the
        // source.
        reader._bufferSize = std::max<std::uint32_t>(bufferSize, 1);
        const std::uint64_t fileSize = source.Size();
        std::uint8_t header[kBundleHeaderSize];
        if (fileSize < kBundleHeaderSize || !ReadExactly(source, 0, header, reader._bufferSize) ||
            std::memcmp(header, kBundleMagic, sizeof kBundleMagic) != 0) {
            Fail(error, "not a bundle");
            return std::nullopt;
        }
        const std::uint32_t version = GetU32(header + 8);
        if (version != kBundleFormatVersion) {
            Fail(error, "bundle format version " + std::to_string(version) + " is not known");
            return std::nullopt;
        }
        const std::uint32_t count = GetU32(header + 12);
        // Checked against the file before anything is allocated for the table.
        if (count > kMaxBundleEntries || count * kBundleEntryFixedSize > fileSize - kBundleHeaderSize) {
            Fail(error, "bundle entry table does not fit in the file");
            return std::nullopt;
        }
        // From here on position never exceeds fileSize: each advance is checked against the bytes
        // left first, so fileSize - position cannot wrap.
        std::uint64_t position = kBundleHeaderSize;
        reader._entries.resize(count);
        // Holds views into the entries' addresses, so it is filled only after the table is
        // complete and the strings no longer change.
        std::set<std::string_view> seen;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string where = "bundle entry " + std::to_string(i);
            std::uint8_t fixed[kBundleEntryFixedSize];
            if (kBundleEntryFixedSize > fileSize - position ||
                !ReadExactly(source, position, fixed, reader._bufferSize)) {
                Fail(error, where + " lies outside the file");
                return std::nullopt;
            }
            position += kBundleEntryFixedSize;
            const std::uint32_t addressLength = GetU32(fixed);
            const std::uint32_t kind = GetU32(fixed + 4);
            BundleEntry& entry = reader._entries[i];
            entry.offset = GetU64(fixed + 8);
            entry.size = GetU64(fixed + 16);
            if (addressLength == 0 || addressLength > 4096 || addressLength > fileSize - position) {
                Fail(error, where + " has an address that does not fit");
                return std::nullopt;
            }
            entry.address.resize(addressLength);
            if (!ReadExactly(source, position,
                             std::span(reinterpret_cast<std::uint8_t*>(entry.address.data()), addressLength),
                             reader._bufferSize)) {
                Fail(error, where + " lies outside the file");
                return std::nullopt;
            }
            position += addressLength;
            if (!IsSafeAddress(entry.address)) {
                Fail(error, where + " has an invalid address");
                return std::nullopt;
            }
            // Checked while still a plain number, before the cast to AssetKind.
            if (!IsKnownAssetKind(kind)) {
                Fail(error, where + " has an unknown kind " + std::to_string(kind));
                return std::nullopt;
            }
            entry.kind = static_cast<AssetKind>(kind);
        }
        // A second pass, because position marks the end of the table only once every address
        // length is known. One entry with a 5-byte address ends the table at 16 + 24 + 5 = 45, so
        // an offset of 44 is refused. An empty entry may sit exactly at fileSize.
        for (std::uint32_t i = 0; i < count; ++i) {
            const BundleEntry& entry = reader._entries[i];
            // The data lies after the table and inside the file; written so that nothing can overflow.
            if (entry.offset < position || entry.offset > fileSize || entry.size > fileSize - entry.offset) {
                Fail(error, "bundle entry " + std::to_string(i) + " lies outside the file");
                return std::nullopt;
            }
            if (!seen.insert(entry.address).second) {
                Fail(error,
                     "bundle entry " + std::to_string(i) + " repeats the address \"" + entry.address + "\"");
                return std::nullopt;
            }
        }
        return reader;
    } catch (const std::exception& e) {
        Fail(error, std::string("bundle cannot be read: ") + e.what());
    } catch (...) {
        Fail(error, "bundle cannot be read");
    }
    return std::nullopt;
}

// Exact, case-sensitive match. The pointer refers into the reader's own table, so it must not
// outlive that table.
const BundleEntry* BundleReader::Find(std::string_view address) const noexcept {
    for (const BundleEntry& entry : _entries) {
        if (entry.address == address) return &entry;
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> BundleReader::ReadEntry(ByteSource& source, const BundleEntry& entry,
                                                                 std::string* error) const noexcept {
    try {
        const std::uint64_t fileSize = source.Size();
        // Repeated here because the source may differ from the one Open saw, or have shrunk; it
        // also bounds the allocation below by the source's present size.
        if (entry.offset > fileSize || entry.size > fileSize - entry.offset) {
            Fail(error, "\"" + entry.address + "\" lies outside the bundle");
            return std::nullopt;
        }
        // An entry of size 0 gives an empty vector, which is a success and distinct from nullopt.
        std::vector<std::uint8_t> bytes(entry.size);
        if (!ReadExactly(source, entry.offset, bytes, _bufferSize)) {
            Fail(error, "\"" + entry.address + "\" ends early");
            return std::nullopt;
        }
        return bytes;
    } catch (const std::exception& e) {
        Fail(error, "\"" + entry.address + "\" cannot be read: " + e.what());
    } catch (...) {
        Fail(error, "\"" + entry.address + "\" cannot be read");
    }
    return std::nullopt;
}

}  // namespace packages
