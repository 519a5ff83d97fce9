/*
 * Lists the platforms told apart, with separate player and editor values for Linux and Windows.
 */
#pragma once

namespace engine {

enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    LinuxEditor,
    WindowsEditor
};

}  // namespace engine
