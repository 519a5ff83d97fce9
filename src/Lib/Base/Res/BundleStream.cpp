/*
 * Reads a scrambled bundle file and restores its bytes on the way out.
 */
#include "Lib/Base/Res/BundleStream.h"

BundleStream::BundleStream(const std::string& path, engine::FileMode mode, engine::FileAccess access,
                           engine::FileShare share)
    : engine::FileStream(path, mode, access, share) {}

int32_t BundleStream::ReadCore(std::span<std::uint8_t> into) {
    const int32_t n = engine::FileStream::ReadCore(into);
    // If 100 bytes arrive in a 1024-byte buffer, only those 100 are changed.
    packages::ScrambleBytes(into.first(static_cast<std::size_t>(n)), KEY);
    return n;
}
