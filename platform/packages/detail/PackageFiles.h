#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Stream.h"
#include "platform/packages/ManifestSignature.h"
#include "platform/packages/PackageManifest.h"

namespace packages::detail {

// Reads a regular file (not through a symbolic link) of at most maxBytes; nothing with *error otherwise.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string* error);

// The stored bytes of a bundle file, only when they match the record's size, CRC-32 and SHA-256.
std::optional<std::vector<std::uint8_t>> ReadVerifiedBundleFile(const std::filesystem::path& path,
                                                                const BundleRecord& record,
                                                                std::string* error);
// The same check without keeping the bytes.
bool VerifyBundleFile(const std::filesystem::path& path, const BundleRecord& record, std::string* error);

// A key file's text {"publicKey": "<64 hex digits>"}, as the built-in resource and the simulation write it.
std::optional<PublicKey> ParsePublicKeyJson(std::string_view text, std::string* error);

// The version and verified manifest found in folder ("<pkg>.version", "<pkg>_<ver>.manifest").
struct LocalManifest {
    PackageManifest manifest;
    std::string fileBytes;
};
std::optional<LocalManifest> ReadLocalManifest(const std::filesystem::path& folder,
                                               const std::string& packageName, const PublicKey& key,
                                               std::string* error);

// A read-only stream over bytes it shares.
class MemoryStream final : public engine::Stream {
public:
    explicit MemoryStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : _bytes(std::move(bytes)) {}
    int32_t Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) override;
    int64_t Length() const override { return static_cast<int64_t>(_bytes->size()); }
    int64_t Position() const override { return _position; }
    int64_t Seek(int64_t offset, engine::SeekOrigin origin) override;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> _bytes;
    int64_t _position = 0;
};

}  // namespace packages::detail
