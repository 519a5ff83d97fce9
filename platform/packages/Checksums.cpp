#include "platform/packages/Checksums.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace packages {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) noexcept {
    uLong value = crc;
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    // zlib counts in uInt; large spans go in pieces.
    while (left > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
        value = ::crc32(value, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) noexcept {
    return Crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), crc);
}

// OpenSSL's digest uses the processor's SHA extensions where it has them (several times libsodium's
// portable code), which is most of the cost of checking a downloaded bundle.
void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const noexcept {
    ::EVP_MD_CTX_free(context);
}

Sha256::Sha256() noexcept : _context(::EVP_MD_CTX_new()) {
    if (!_context || ::EVP_DigestInit_ex(_context.get(), ::EVP_sha256(), nullptr) != 1) std::abort();
}

Sha256::Sha256(const Sha256& other) noexcept : _context(::EVP_MD_CTX_new()) {
    if (!_context || ::EVP_MD_CTX_copy_ex(_context.get(), other._context.get()) != 1) std::abort();
}

Sha256& Sha256::operator=(const Sha256& other) noexcept {
    if (this != &other && ::EVP_MD_CTX_copy_ex(_context.get(), other._context.get()) != 1) std::abort();
    return *this;
}

void Sha256::Update(std::span<const std::uint8_t> bytes) noexcept {
    ::EVP_DigestUpdate(_context.get(), bytes.data(), bytes.size());
}

void Sha256::Update(std::string_view bytes) noexcept {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Sha256Digest Sha256::Final() noexcept {
    Sha256Digest digest{};
    unsigned int size = 0;
    ::EVP_DigestFinal_ex(_context.get(), digest.data(), &size);
    ::EVP_DigestInit_ex(_context.get(), ::EVP_sha256(), nullptr);
    return digest;
}

Sha256Digest Sha256::Of(std::string_view bytes) noexcept {
    Sha256 hash;
    hash.Update(bytes);
    return hash.Final();
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0xF]);
    }
    return text;
}

static int HexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool FromHexInto(std::string_view text, std::span<std::uint8_t> out) noexcept {
    if (text.size() != out.size() * 2) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

}  // namespace packages
