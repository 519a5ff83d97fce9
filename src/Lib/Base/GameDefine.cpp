#include "Lib/Base/GameDefine.h"

#include "Lib/Base/GamePackConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/win32/SystemMetrics.h"

namespace {

bool EngineIsEditor() {
    return engine::Application::isEditor();
}

}  // namespace

bool GameDefine::IsMachineMobile = false;
GameDefine::FirstUseFlag GameDefine::IsEditor(&EngineIsEditor);
BuildPack GameDefine::GameBuildPack = BuildPack::Release;
std::string GameDefine::UserCountry = "CN";

GameDefine::FirstUseFlag::operator bool() const {
    std::call_once(_once, [this] { _value.store(_compute()); });
    return _value.load();
}

GameDefine::FirstUseFlag& GameDefine::FirstUseFlag::operator=(bool value) {
    std::call_once(_once, [] {});
    _value.store(value);
    return *this;
}

bool GameDefine::IsMobile() {
    const GamePackConfig* config = GamePackConfig::Instance.Get();
    if (config == nullptr) {
        throw engine::NullReferenceException("Object reference not set to an instance of an object.");
    }
    return config->IsMobile();
}

int32_t GameDefine::GetSystemMetrics(int32_t nIndex) {
    return win32::GetSystemMetrics(nIndex);
}
