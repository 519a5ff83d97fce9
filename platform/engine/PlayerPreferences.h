#pragma once

#include <string>

namespace engine {

// Player preferences: int, float and string values by key, kept in memory and persisted as one file in
// the persistent-data folder. Safe to call from any thread.
class PlayerPreferences {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now (a temporary file, then a rename over the old one).
    static void Save();

    // Engine use: Load reads the booted engine's file; Unload saves when anything changed and forgets.
    static void Load();
    static void Unload();
};

}  // namespace engine
