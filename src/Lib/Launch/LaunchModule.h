#pragma once

// The launcher's code module, "Launch": the components of the launch scene (the loading view, the
// failure pop-up, the advice splash and the window caption). Registers once; later calls do nothing.
inline constexpr const char* LaunchModuleName = "Launch";

void RegisterLaunchModule();
