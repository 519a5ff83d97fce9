#pragma once

#include <span>
#include <string_view>

namespace hotload {

// The program's own modules, as ".dll" names in ordinal order ("Base.dll" first): the modules that have
// interface descriptions and that code modules may require. The build writes the same list, one string
// literal per line, to ProgramModules.inc on the include path, for code that needs it as an initializer.
std::span<const std::string_view> ProgramModules();
bool IsProgramModule(std::string_view name);

}  // namespace hotload
