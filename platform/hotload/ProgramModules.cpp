/*
 * Compiles the generated list of names into a constant array, handed out as a span and searched
 * linearly for an exact, case-sensitive match.
 */
#include "platform/hotload/ProgramModules.h"

#include <algorithm>
#include <array>

namespace hotload {
namespace {

constexpr std::string_view kModules[] = {
#include "ProgramModules.inc"
};

}  // namespace

std::span<const std::string_view> ProgramModules() {
    return kModules;
}

bool IsProgramModule(std::string_view name) {
    return std::find(std::begin(kModules), std::end(kModules), name) != std::end(kModules);
}

}  // namespace hotload
