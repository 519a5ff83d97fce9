#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace packages {

// The two checks every bundle file passes against its manifest record: CRC-32 (the zlib polynomial, as
// most tools print it) and SHA-256. Both can run over a file in pieces. Thread-safe; nothing throws.

// CRC-32 of bytes, continuing from crc (0 for the first piece).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) noexcept;
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0) noexcept;

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 over bytes given in pieces; Final ends it (a second Final gives the digest of nothing).
class Sha256 {
public:
    Sha256() noexcept;
    void Update(std::span<const std::uint8_t> bytes) noexcept;
    void Update(std::string_view bytes) noexcept;
    Sha256Digest Final() noexcept;

    static Sha256Digest Of(std::string_view bytes) noexcept;

private:
    alignas(16) std::array<std::uint8_t, 128> _state{};
};

// Lower-case hexadecimal, two digits per byte.
std::string ToHex(std::span<const std::uint8_t> bytes);
// The bytes of a hexadecimal text of exactly 2 × N digits (either case), or nothing.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromHex(std::string_view text);
bool FromHexInto(std::string_view text, std::span<std::uint8_t> out) noexcept;

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> FromHex(std::string_view text) {
    std::array<std::uint8_t, N> out{};
    if (!FromHexInto(text, out)) return std::nullopt;
    return out;
}

}  // namespace packages
