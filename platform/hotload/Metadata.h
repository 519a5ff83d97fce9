#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hotload {

enum class SupplementMode : std::int32_t {
    // The description must match the program's module exactly: it lists every public symbol the module
    // offers, and no symbol the program lacks.
    Consistent = 0,
    // Every symbol the description lists must be offered; the program may offer more.
    Superset = 1,
};

enum class SupplementResult : std::int32_t {
    Ok = 0,
    // Not a description: not JSON, a field missing or of the wrong type, a symbol name that is not one.
    Malformed = 1,
    // The module is not one of the program's (hotload::ProgramModules()).
    UnknownModule = 2,
    // Described from a build of another interface version.
    VersionMismatch = 3,
    // A listed symbol is not offered by the running program.
    MissingSymbols = 4,
    // The module was supplemented already during this engine boot.
    AlreadySupplemented = 5,
    // Consistent mode: the program's module offers symbols the description does not list.
    NotConsistent = 6,
};

// The member name ("Ok", "MissingSymbols", ...), or "Unknown".
const char* ToString(SupplementResult result);

// The interface descriptions ("metadata") of the program's own modules, which code modules are built
// against. A description is JSON made at build time from the program's object files:
//     {"module":"Base.dll","interfaceVersion":1,"symbols":["_ZN3Log4InfoE...", ...]}
// Supplementing checks it against the running program (every listed symbol resolves to the program
// itself) and records the module as supplemented; ModuleLoader then accepts code modules that require it.
// The record lasts for the engine boot (a shutdown forgets it). Calls are serialized; main thread in
// practice.
class Metadata {
public:
    // Checks the description and records its module when the result is Ok; any other result records
    // nothing. The checks run in the order of SupplementResult's codes, AlreadySupplemented right after
    // UnknownModule. Throws engine::ArgumentOutOfRangeException for a mode outside the two.
    static SupplementResult Supplement(std::span<const std::uint8_t> bytes, SupplementMode mode);
    // name is a ".dll" name of ProgramModules().
    static bool IsSupplemented(std::string_view moduleName);
    static std::vector<std::string> Supplemented();
};

}  // namespace hotload
