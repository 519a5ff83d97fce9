// Opens arbitrary bytes as a bundle container: never crashes or reads out of bounds, every read asked of
// the source is inside it and no larger than the buffer size, and every accepted entry lies after the
// table and inside the file and reads back whole.
#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/SafeName.h"

namespace {

using fuzz_support::Check;

class CheckedSource final : public packages::ByteSource {
public:
    CheckedSource(std::span<const std::uint8_t> bytes, std::size_t bufferSize)
        : _memory(bytes), _size(bytes.size()), _bufferSize(bufferSize) {}
    std::uint64_t Size() override { return _size; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        Check(out.size() <= _bufferSize, "read no larger than the buffer");
        Check(offset < _size && out.size() <= _size - offset, "read inside the file");
        return _memory.ReadAt(offset, out);
    }

private:
    packages::MemoryByteSource _memory;
    std::uint64_t _size;
    std::size_t _bufferSize;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the buffer size, so that small chunks are tried too.
    const std::uint32_t bufferSize = data[0] == 0 ? 1024 : data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    CheckedSource source(bytes, bufferSize);
    std::string error;
    const auto reader = packages::BundleReader::Open(source, bufferSize, &error);
    if (!reader) {
        Check(!error.empty(), "a refusal says why");
        return 0;
    }
    std::set<std::string> seen;
    std::uint64_t total = 0;
    for (const packages::BundleEntry& entry : reader->entries()) {
        Check(packages::IsSafeAddress(entry.address), "safe address");
        Check(seen.insert(entry.address).second, "address once");
        Check(entry.offset >= packages::kBundleHeaderSize && entry.offset <= bytes.size() &&
                  entry.size <= bytes.size() - entry.offset,
              "entry inside the file");
        Check(reader->Find(entry.address) == &entry, "found by address");
        total += entry.size;
        if (total > (std::uint64_t{64} << 20)) break;
        const auto content = reader->ReadEntry(source, entry, &error);
        Check(content.has_value() && content->size() == entry.size, "entry reads back whole");
        Check(std::equal(content->begin(), content->end(),
                         bytes.begin() + static_cast<std::ptrdiff_t>(entry.offset)),
              "entry bytes are the file's");
    }
    return 0;
}
