/*
 * Holds int, float and string values by key in a process-wide map, with each access under one
 * mutex. Nothing reaches the disk: Save and Load do nothing, and Unload drops the values.
 */
#include "platform/engine/PlayerPrefs.h"

// Placeholder: in memory only.
#include <map>
#include <mutex>
#include <variant>

namespace engine {
namespace {
// Guards g_values. It is not recursive, so a method holding it must not call another one that
// locks.
std::mutex g_mutex;
std::map<std::string, std::variant<int, float, std::string>> g_values;
}  // namespace
void PlayerPrefs::SetInt(const std::string& key, int value) { std::lock_guard l(g_mutex); g_values[key] = value; }
// Returns d when the key is absent or holds another type; nothing is converted.
int PlayerPrefs::GetInt(const std::string& key, int d) {
    std::lock_guard l(g_mutex);
    auto it = g_values.find(key);
    return it != g_values.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : d;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) { std::lock_guard l(g_mutex); g_values[key] = value; }
float PlayerPrefs::GetFloat(const std::string& key, float d) {
    std::lock_guard l(g_mutex);
    auto it = g_values.find(key);
    return it != g_values.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : d;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { std::lock_guard l(g_mutex); g_values[key] = value; }
// Returns a copy, so the result stays valid after the lock is released.
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    std::lock_guard l(g_mutex);
    auto it = g_values.find(key);
    return it != g_values.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second) : d;
}
bool PlayerPrefs::HasKey(const std::string& key) { std::lock_guard l(g_mutex); return g_values.count(key) != 0; }
void PlayerPrefs::DeleteKey(const std::string& key) { std::lock_guard l(g_mutex); g_values.erase(key); }
void PlayerPrefs::DeleteAll() { std::lock_guard l(g_mutex); g_values.clear(); }
void PlayerPrefs::Save() {}
void PlayerPrefs::Load() {}
// Takes no lock itself because DeleteAll does, and locking twice would deadlock.
void PlayerPrefs::Unload() { DeleteAll(); }
}  // namespace engine
