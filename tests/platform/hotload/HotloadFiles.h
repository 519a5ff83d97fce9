#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lunvar::test {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test module's bytes, as the package would deliver them.
inline std::vector<std::uint8_t> ModuleBytes(const std::string& target) {
    return ReadBytes(std::string(LUNVAR_HOTLOAD_MODULES) + "/" + target + ".so");
}

// The build's interface description of a program module ("Base.dll").
inline std::vector<std::uint8_t> DescriptionBytes(const std::string& module) {
    return ReadBytes(std::string(LUNVAR_CODE_AOT_DIR) + "/" + module + ".bytes");
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace lunvar::test
