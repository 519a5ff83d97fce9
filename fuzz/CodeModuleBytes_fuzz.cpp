// Arbitrary bytes as a code module's object and as an interface description: the object check never
// reads outside the bytes and passes only objects whose header tables and segments lie inside them; a
// description gives one of the result codes and is recorded exactly when it gives Ok.
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "FuzzCheck.h"
#include "platform/hotload/Metadata.h"
#include "platform/hotload/detail/ElfBounds.h"

namespace {

using fuzz_support::Check;

bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t total) {
    return offset <= total && length <= total - offset;
}

void CheckObject(std::span<const std::uint8_t> bytes) {
    const auto problem = hotload::detail::FindOutOfBounds(bytes);
    Elf64_Ehdr header;
    if (problem || bytes.size() < sizeof header) return;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return;
    const std::uint64_t total = bytes.size();
    Check(Inside(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), total),
          "program headers inside");
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        Check(Inside(segment.p_offset, segment.p_filesz, total), "segment inside");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    CheckObject(bytes);

    const auto mode =
        (data[0] & 1) != 0 ? hotload::SupplementMode::Superset : hotload::SupplementMode::Consistent;
    const auto before = hotload::Metadata::Supplemented().size();
    const auto result = hotload::Metadata::Supplement(bytes, mode);
    const auto code = static_cast<std::int32_t>(result);
    Check(code >= 0 && code <= 6, "a known result code");
    const auto after = hotload::Metadata::Supplemented().size();
    Check(after == before + (result == hotload::SupplementResult::Ok ? 1 : 0), "recorded exactly when Ok");
    return 0;
}
