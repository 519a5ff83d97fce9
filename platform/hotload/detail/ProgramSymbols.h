#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace hotload::detail {

// What the build found each program module to define: the number of its public symbols and the SHA-256
// (hex) of their names, sorted, each followed by a line break. The same sets make the descriptions.
struct ModuleSymbols {
    std::string_view module;
    std::size_t count;
    std::string_view sha256;
};

// Called once, during static initialization, by the generated table that programs exporting their
// symbols link in (lunvar_export_program). Returns true.
bool SetProgramSymbols(std::span<const ModuleSymbols> table);
// Empty in a program without the table.
std::span<const ModuleSymbols> ProgramSymbols();

}  // namespace hotload::detail
