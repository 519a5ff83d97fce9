#pragma once

// The Base library's code module, "Base": LoggerType (a console sub-system enumeration with labels), the
// five enumerations of the pack configuration, MaterialPropertyType, the GamePackConfig and
// BuildinFileManifest data assets, and the components ReferenceCollector, LookAtCam and PipelineCam.
// Registers once; later calls do nothing.
inline constexpr const char* BaseModuleName = "Base";

void RegisterBaseModule();
