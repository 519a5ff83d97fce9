#pragma once

#include <string_view>

#include "ClassifiedConsole/Runtime/Cmd/CmdMethodInfo.h"

// Converts a command's argument text to its parameter's type: text is taken unchanged; numbers and
// booleans are parsed in the invariant culture (blanks around the value allowed, "True"/"False" in any
// case, "," as a group separator of floating-point numbers). Throws engine::FormatException for text that
// is not such a value and engine::ArgumentOutOfRangeException for an integer out of its type's range.
CmdValue ConvertCmdArgument(std::string_view text, CmdParamType type);
