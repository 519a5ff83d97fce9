#include "platform/hotload/detail/ProgramSymbols.h"

namespace hotload::detail {
namespace {

// Function-local, so that the table's static initializer may run before this file's.
std::span<const ModuleSymbols>& Table() {
    static std::span<const ModuleSymbols> table;
    return table;
}

}  // namespace

bool SetProgramSymbols(std::span<const ModuleSymbols> table) {
    Table() = table;
    return true;
}

std::span<const ModuleSymbols> ProgramSymbols() {
    return Table();
}

}  // namespace hotload::detail
