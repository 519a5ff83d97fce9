#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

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
    // A copy carries on from the same point independently.
    Sha256(const Sha256& other) noexcept;
    Sha256& operator=(const Sha256& other) noexcept;
    Sha256(Sha256&&) noexcept = default;
    Sha256& operator=(Sha256&&) noexcept = default;
    ~Sha256() = default;

    void Update(std::span<const std::uint8_t> bytes) noexcept;
    void Update(std::string_view bytes) noexcept;
    Sha256Digest Final() noexcept;

    static Sha256Digest Of(std::string_view bytes) noexcept;

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> _context;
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
