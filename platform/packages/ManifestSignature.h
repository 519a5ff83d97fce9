#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace packages {

// Ed25519 keys and signatures of package manifests. The key holder signs with the secret key when a
// package is built; clients carry only the public key. Key files hold one line of lower-case hex.
// Thread-safe; nothing throws.
using PublicKey = std::array<std::uint8_t, 32>;
using SecretKey = std::array<std::uint8_t, 64>;
using Signature = std::array<std::uint8_t, 64>;

struct SigningKeys {
    PublicKey publicKey{};
    SecretKey secretKey{};
};

// A fresh key pair from the system's random source. False only when the crypto library cannot start.
bool GenerateSigningKeys(SigningKeys& keys) noexcept;

Signature Sign(std::string_view bytes, const SecretKey& secretKey) noexcept;
bool VerifySignature(std::string_view bytes, const Signature& signature, const PublicKey& publicKey) noexcept;

// The key in a key file's text: its hex digits, surrounding blanks and line ends ignored; nothing when
// the text holds anything else or the wrong number of digits.
std::optional<PublicKey> ParsePublicKey(std::string_view text);
std::optional<SecretKey> ParseSecretKey(std::string_view text);

}  // namespace packages
