#include "platform/packages/Checksums.h"

// The one-call SHA256_* functions are marked deprecated in OpenSSL 3 in favour of EVP, whose context
// lives on the heap; they remain supported and run the same code.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace packages {

static_assert(sizeof(SHA256_CTX) <= 128 && alignof(SHA256_CTX) <= 16,
              "Sha256 keeps the OpenSSL state inline");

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

// SHA-256 from OpenSSL's libcrypto, which uses the processor's SHA instructions where there are some (about
// six times libsodium's portable code): every bundle byte downloaded or built passes through it. The state
// lives in the object's own storage, so that the header needs no OpenSSL include.
static SHA256_CTX* StateIn(std::array<std::uint8_t, 128>& storage) noexcept {
    return std::launder(reinterpret_cast<SHA256_CTX*>(storage.data()));
}

Sha256::Sha256() noexcept {
    ::SHA256_Init(new (_state.data()) SHA256_CTX{});
}

void Sha256::Update(std::span<const std::uint8_t> bytes) noexcept {
    ::SHA256_Update(StateIn(_state), bytes.data(), bytes.size());
}

void Sha256::Update(std::string_view bytes) noexcept {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Sha256Digest Sha256::Final() noexcept {
    Sha256Digest digest{};
    auto* state = StateIn(_state);
    ::SHA256_Final(digest.data(), state);
    ::SHA256_Init(state);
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
