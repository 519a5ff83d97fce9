#pragma once

// The scripts' code module, "Scripts": the view components ImageAnim, AutoRotateHandCard and
// AutoRotateVFX, so scenes can add them by name. Registers once; later calls do nothing.
inline constexpr const char* ScriptsModuleName = "Scripts";

void RegisterScriptsModule();
