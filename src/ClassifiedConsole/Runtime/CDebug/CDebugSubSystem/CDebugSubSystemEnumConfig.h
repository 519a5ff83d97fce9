#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace engine {
struct EnumInfo;
}

// Names and display labels of sub-system numbers, collected from the marked enumerations of the code
// modules that the settings list, plus the two reserved ones; a number that nothing defines is named and
// labelled by its decimal text. Every operation takes CDebugLogLock(); returned references stay valid
// until the engine shuts down (the next boot builds the registry afresh), and a thread that iterates the
// list while others log holds the lock while it does.
class CDebugSubSystemEnumConfig {
public:
    CDebugSubSystemEnumConfig() = default;

    static constexpr int32_t subSystemNullName = INT32_MIN;
    // Grows by 1 on every switch change, so that a viewer can tell that the switches changed; it keeps
    // growing across engine boots. Written under the logging lock.
    static int32_t SubSystemSettingsVersion;

    static const std::string& GetSubSystemName(int32_t key);
    static const std::string& GetSubSystemLabel(int32_t key);
    // The numbers that have a name, in the order they were added (a live view).
    static const std::vector<int32_t>& GetAllSubSystemList();
    static int32_t AllSubSystemListCount();

    static bool GetSubSystemPrefs(int32_t key);
    static void SetSubSystemPrefs(int32_t key, bool value);
    static void SetAllState(bool isOn);
    static bool IsSubSystemOn(int32_t key);
    // True when at least one of the numbers is on; false for none.
    static bool IsSubSystemOn(std::span<const int32_t> keys);
    static bool IsSubSystemOn(std::initializer_list<int32_t> keys) {
        return IsSubSystemOn(std::span<const int32_t>(keys.begin(), keys.size()));
    }

    // The text of the error that a duplicate label raises.
    static std::string DuplicateKeyMessage(int32_t key);

private:
    static void EnsureBuilt();
    static void Collect(const engine::EnumInfo& enumeration);
};
