#pragma once

// The console's code module, "ClassifiedConsole": the settings asset type, the two reserved sub-system
// enumerations and the start-up hooks run after the first scene has loaded (engine-log capture, archive
// on play). Registers once; later calls do nothing.
inline constexpr const char* ClassifiedConsoleModuleName = "ClassifiedConsole";

void RegisterClassifiedConsoleModule();
