#include "Lib/Base/GamePackConfig.h"

#include <optional>
#include <string_view>

#include "Lib/Base/GamePackExtensions.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FieldReader.h"

engine::Handle<GamePackConfig> GamePackConfig::Instance;

namespace {

constexpr const char* kNullReference = "Object reference not set to an instance of an object.";

// An enumeration field stored as a member name or as its number.
template <class E>
void ReadEnum(const engine::FieldReader& reader, std::string_view key, E& out,
              std::optional<E> (*parse)(std::string_view)) {
    const auto stored = reader.json().find(std::string(key));
    if (stored != reader.json().end() && stored->is_string()) {
        const auto& name = stored->get_ref<const std::string&>();
        if (const auto value = parse(name)) {
            out = *value;
        } else {
            engine::EngineLog::LogWarning("[GamePackConfig] " + std::string(key) + ": no member named \"" +
                                          name + "\"; the field keeps its value");
        }
        return;
    }
    int32_t number = 0;
    if (reader.Read(key, number)) out = static_cast<E>(number);
}

template <class T>
void ReadJsonField(const nlohmann::ordered_json& json, const char* key, T& out) {
    const auto it = json.find(key);
    if (it != json.end() && !it->is_null()) it->get_to(out);
}

}  // namespace

GamePackConfig* GamePackConfig::LoadBuiltin() {
    return engine::BuiltinResources::Load<GamePackConfig>(ResourceName);
}

int32_t GamePackConfig::PackVersion() const {
    return GamePackExtensions::GetPackVersion(platformType, buildPack, sdkType, buildType, packID);
}

int32_t GamePackConfig::ResVersion() const {
    return GamePackExtensions::GetResVersion(platformType, buildPack, buildType, packID);
}

void GamePackConfig::UpsetData(const GamePackConfig* config) {
    if (config == nullptr) throw engine::NullReferenceException(kNullReference);
    gatewayAddress = config->gatewayAddress;
    gatewayPort = config->gatewayPort;
    resHostAddress = config->resHostAddress;
}

bool GamePackConfig::IsMobile() const {
    // One unsigned comparison: 0, negative values and PC all fall outside Android..IOS.
    return static_cast<uint32_t>(platformType) - 1u < 2u;
}

bool GamePackConfig::IsSingleSdkLogin() const {
    switch (sdkType) {
        case SdkType::Official:
        case SdkType::Brakel:
        case SdkType::Editor:
            return false;
        default:
            return SingleSdkLogin;
    }
}

nlohmann::ordered_json GamePackConfig::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["routerAddress"] = routerAddress;
    json["routerAddress_Abroad"] = routerAddress_Abroad;
    json["gatewayAddress"] = gatewayAddress;
    json["gatewayPort"] = gatewayPort;
    json["resHostAddress"] = resHostAddress;
    json["commitLogAddress"] = commitLogAddress;
    return json;
}

void GamePackConfig::FromJson(const nlohmann::ordered_json& json) {
    ReadJsonField(json, "routerAddress", routerAddress);
    ReadJsonField(json, "routerAddress_Abroad", routerAddress_Abroad);
    ReadJsonField(json, "gatewayAddress", gatewayAddress);
    ReadJsonField(json, "gatewayPort", gatewayPort);
    ReadJsonField(json, "resHostAddress", resHostAddress);
    ReadJsonField(json, "commitLogAddress", commitLogAddress);
}

void GamePackConfig::ReadFields(const engine::FieldReader& reader) {
    ReadEnum(reader, "platformType", platformType, &ParsePlatformType);
    ReadEnum(reader, "buildPack", buildPack, &ParseBuildPack);
    ReadEnum(reader, "buildType", buildType, &ParseBuildType);
    ReadEnum(reader, "sdkType", sdkType, &ParseSdkType);
    reader.Read("SingleSdkLogin", SingleSdkLogin);
    ReadEnum(reader, "resLoadMode", resLoadMode, &ParseResLoadMode);
    reader.Read("packID", packID);
    reader.Read("routerAddress", routerAddress);
    reader.Read("routerAddress_Abroad", routerAddress_Abroad);
    reader.Read("gatewayAddress", gatewayAddress);
    reader.Read("gatewayPort", gatewayPort);
    reader.Read("resHostAddress", resHostAddress);
    reader.Read("commitLogAddress", commitLogAddress);
}
