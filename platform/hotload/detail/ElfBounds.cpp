/*
 * Checks, on a 64-bit ELF image held in memory, that both header tables and then each segment's
 * file range fit in the bytes, and returns a text for the first misfit. Nothing in the image is
 * trusted before its range has passed.
 */
#include "platform/hotload/detail/ElfBounds.h"

#include <elf.h>

#include <cstring>

namespace hotload::detail {
namespace {

// Whether [offset, offset + count * size) lies within total, without overflow.
bool Within(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t total) {
    if (offset > total) return false;
    // Dividing what is left avoids a product that could wrap: with total 100, offset 40 and size
    // 56, 60 / 56 is 1, so a count of 2 fails. The test above keeps the subtraction from wrapping.
    if (size != 0 && count > (total - offset) / size) return false;
    return true;
}

}  // namespace

std::optional<std::string> FindOutOfBounds(std::span<const std::uint8_t> bytes) {
    Elf64_Ehdr header;
    if (bytes.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
        return std::nullopt;
    }
    const std::uint64_t total = bytes.size();
    const std::string size = " (the bytes are " + std::to_string(total) + " long)";
    // The loop below steps by sizeof(Elf64_Phdr), so another entry size would make it read the
    // wrong places.
    if (header.e_phentsize != sizeof(Elf64_Phdr) && header.e_phnum != 0) return "odd program header size";
    if (!Within(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), total)) {
        return "program headers end past the bytes" + size;
    }
    if (header.e_shoff != 0 && !Within(header.e_shoff, header.e_shnum, header.e_shentsize, total)) {
        return "section headers end past the bytes" + size;
    }
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        // Copied out because the offset comes from the file and may not be aligned for the struct.
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (!Within(segment.p_offset, 1, segment.p_filesz, total)) {
            return "segment " + std::to_string(i) + " ends past the bytes" + size;
        }
    }
    return std::nullopt;
}

}  // namespace hotload::detail
