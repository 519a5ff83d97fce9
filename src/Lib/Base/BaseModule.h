#pragma once

// The Base library's code module, "Base": LoggerType (a console sub-system enumeration with labels), the
// five enumerations of the pack configuration, MaterialPropertyType and the GamePackConfig data asset.
// Registers once; later calls do nothing.
inline constexpr const char* BaseModuleName = "Base";

void RegisterBaseModule();
