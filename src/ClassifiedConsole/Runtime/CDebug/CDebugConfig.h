#pragma once

// The console's version and the player preference that begins a new archive at every launch.
class CDebugConfig {
public:
    CDebugConfig() = default;

    static constexpr const char* version = "1.0.2";
    static constexpr const char* ArchiveOnPlayKey = "CDebugConfig.ArchiveOnPlay";

    // True when the preference holds 1; a missing preference counts as 1.
    static bool ArchiveOnPlay();
    // Stores 1 or 0 without forcing the preferences to disk.
    static void ArchiveOnPlay(bool value);
};
