#pragma once

#include <cstdint>
#include <string>

namespace packages {

// What the manager tells the decryption hook about one bundle file it is about to load.
struct DecryptFileInfo {
    // The bundle's name as the manifest lists it (a checked, plain file name).
    std::string bundleName;
    // The path of the stored file to open: inside the cache folder or the application's package folder.
    std::string fileLoadPath;
    // CRC-32 of the bundle's bytes as read through the hook's stream (unscrambled); the engine's load
    // refuses a bundle whose bytes do not match it.
    std::uint32_t fileLoadCRC = 0;
};

}  // namespace packages
