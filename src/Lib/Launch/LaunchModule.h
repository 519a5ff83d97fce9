#pragma once

// The launcher's code module, "Launch": the components of the launch scene (the loading view, the
// failure pop-up, the advice splash, the window caption and the
// launcher that drives them). Registers once; later calls do nothing.
inline constexpr const char* LaunchModuleName = "Launch";

void RegisterLaunchModule();
