/*
 * Wraps libsodium's Ed25519 calls behind fixed-size arrays and reads keys from hex text; each call
 * that needs the library starts it first, so callers have no set-up order to keep.
 */
#include "platform/packages/ManifestSignature.h"

#include <sodium.h>

#include "platform/packages/Checksums.h"

namespace packages {

// The calls below take bare pointers into the header's arrays, so a size that differed from the
// library's would read or write past their ends.
static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64 &&
              crypto_sign_BYTES == 64);

static bool StartSodium() noexcept {
    // Idempotent and thread-safe; -1 only when no random source can be opened.
    return ::sodium_init() >= 0;
}

bool GenerateSigningKeys(SigningKeys& keys) noexcept {
    if (!StartSodium()) return false;
    return ::crypto_sign_keypair(keys.publicKey.data(), keys.secretKey.data()) == 0;
}

Signature Sign(std::string_view bytes, const SecretKey& secretKey) noexcept {
    StartSodium();
    Signature signature{};
    ::crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                           bytes.size(), secretKey.data());
    return signature;
}

bool VerifySignature(std::string_view bytes, const Signature& signature,
                     const PublicKey& publicKey) noexcept {
    // A library that cannot start gives false, the same answer as a signature that does not match.
    if (!StartSodium()) return false;
    return ::crypto_sign_verify_detached(signature.data(),
                                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                         publicKey.data()) == 0;
}

// Only the ends are trimmed: a blank between two digits stays and reaches FromHex.
static std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
    return FromHex<32>(Trimmed(text));
}

std::optional<SecretKey> ParseSecretKey(std::string_view text) {
    return FromHex<64>(Trimmed(text));
}

}  // namespace packages
