#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemAttribute.h"
#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/UnDefinedSubSystem.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/PlayerPreferences.h"
#include "platform/engine/TypeRegistry.h"

namespace {

// Node maps, so references handed out survive later insertions.
struct Registry {
    bool built = false;
    std::unordered_map<int32_t, std::string> labels;
    std::unordered_map<int32_t, std::string> names;
    std::vector<int32_t> order;
    std::unordered_map<int32_t, bool> prefs;
};

void ForgetAtShutdown();

Registry& State() {
    // Never destroyed: records may be filed from static destructors.
    static auto* const registry = [] {
        cdebug_detail::AddConsoleShutdownCallback(&ForgetAtShutdown);
        return new Registry();
    }();
    return *registry;
}

// The registry follows the boot's settings and player preferences: the next boot builds it afresh.
void ForgetAtShutdown() {
    const std::lock_guard lock(CDebugLogLock());
    State() = Registry{};
}

// Enumeration values are stored as 64-bit; a sub-system number is the low 32 bits of its underlying int32.
uint32_t AsUnsigned(int64_t value) {
    return static_cast<uint32_t>(static_cast<uint64_t>(value));
}

int32_t AsSigned(int64_t value) {
    return static_cast<int32_t>(AsUnsigned(value));
}

}  // namespace

int32_t CDebugSubSystemEnumConfig::SubSystemSettingsVersion = 0;

std::string CDebugSubSystemEnumConfig::DuplicateKeyMessage(int32_t key) {
    return "An item with the same key has already been added. Key: " + std::to_string(key);
}

void CDebugSubSystemEnumConfig::Collect(const engine::EnumInfo& enumeration) {
    std::vector<const engine::EnumMember*> members;
    members.reserve(enumeration.members.size());
    for (const auto& m : enumeration.members) members.push_back(&m);
    std::stable_sort(members.begin(), members.end(),
                     [](const engine::EnumMember* a, const engine::EnumMember* b) {
                         return AsUnsigned(a->value) < AsUnsigned(b->value);
                     });
    auto& s = State();
    for (const engine::EnumMember* member : members) {
        const int32_t key = AsSigned(member->value);
        const auto [named, isNew] = s.names.try_emplace(key, member->name);
        if (isNew) {
            s.order.push_back(key);
        } else {
            named->second = member->name;
        }
        if (!s.labels.try_emplace(key, member->label.value_or(member->name)).second) {
            throw engine::DuplicateKeyException(DuplicateKeyMessage(key));
        }
    }
}

void CDebugSubSystemEnumConfig::EnsureBuilt() {
    auto& s = State();
    if (s.built) return;
    // Marked as built before anything is collected: a record filed while collecting (an engine error
    // captured back) is answered from what is collected so far, and the registry is never built twice.
    s.built = true;
    Collect(CDebugBosster::EngineNativeSubSystemEnumInfo());

    // A copy: the live list may change while a module reports an error.
    const std::vector<std::string> moduleNames = CDebugSettings::Instance()->SubSystemDefinedAssembly();
    for (const std::string& moduleName : moduleNames) {
        try {
            const engine::CodeModule* module = engine::TypeRegistry::FindModule(moduleName);
            if (module == nullptr) {
                engine::EngineLog::LogError("未找到Assembly " + moduleName + " ");
                continue;
            }
            for (const engine::TypeInfo& type : module->types()) {
                if (type.kind != engine::TypeKind::Enumeration || !type.enumeration) continue;
                if (!CDebugSubSystemAttribute::IsDefined(*type.enumeration)) continue;
                Collect(*type.enumeration);
            }
        } catch (const std::exception& e) {
            engine::EngineLog::LogException(e);
        }
    }

    // A listed module that defines INT32_MIN meets the reserved enumeration here: the reserved name wins
    // (it is the file name of unsplit records and broken entries), the module's label stays, and the
    // duplicate is reported like any other.
    try {
        Collect(UnDefinedSubSystemEnumInfo());
    } catch (const std::exception& e) {
        engine::EngineLog::LogException(e);
    }
}

const std::string& CDebugSubSystemEnumConfig::GetSubSystemName(int32_t key) {
    const std::lock_guard lock(CDebugLogLock());
    EnsureBuilt();
    auto& s = State();
    const auto [it, isNew] = s.names.try_emplace(key);
    if (isNew) {
        it->second = std::to_string(key);
        s.order.push_back(key);
    }
    return it->second;
}

const std::string& CDebugSubSystemEnumConfig::GetSubSystemLabel(int32_t key) {
    const std::lock_guard lock(CDebugLogLock());
    EnsureBuilt();
    const auto [it, isNew] = State().labels.try_emplace(key);
    if (isNew) it->second = std::to_string(key);
    return it->second;
}

const std::vector<int32_t>& CDebugSubSystemEnumConfig::GetAllSubSystemList() {
    const std::lock_guard lock(CDebugLogLock());
    EnsureBuilt();
    return State().order;
}

int32_t CDebugSubSystemEnumConfig::AllSubSystemListCount() {
    const std::lock_guard lock(CDebugLogLock());
    EnsureBuilt();
    return static_cast<int32_t>(State().names.size());
}

bool CDebugSubSystemEnumConfig::GetSubSystemPrefs(int32_t key) {
    const std::lock_guard lock(CDebugLogLock());
    auto& prefs = State().prefs;
    if (const auto it = prefs.find(key); it != prefs.end()) return it->second;
    const bool on = engine::PlayerPreferences::GetInt(std::to_string(key), 1) == 1;
    prefs.emplace(key, on);
    return on;
}

void CDebugSubSystemEnumConfig::SetSubSystemPrefs(int32_t key, bool value) {
    const std::lock_guard lock(CDebugLogLock());
    engine::PlayerPreferences::SetInt(std::to_string(key), value ? 1 : 0);
    State().prefs[key] = value;
    ++SubSystemSettingsVersion;
}

void CDebugSubSystemEnumConfig::SetAllState(bool isOn) {
    const std::lock_guard lock(CDebugLogLock());
    EnsureBuilt();
    const auto& order = State().order;
    for (std::size_t i = 0; i < order.size(); ++i) SetSubSystemPrefs(order[i], isOn);
}

bool CDebugSubSystemEnumConfig::IsSubSystemOn(int32_t key) {
    return GetSubSystemPrefs(key);
}

bool CDebugSubSystemEnumConfig::IsSubSystemOn(std::span<const int32_t> keys) {
    return std::any_of(keys.begin(), keys.end(), [](int32_t key) { return GetSubSystemPrefs(key); });
}
