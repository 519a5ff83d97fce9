#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Lib/Base/BuildPack.h"
#include "Lib/Base/BuildType.h"
#include "Lib/Base/PlatformType.h"
#include "Lib/Base/ResLoadMode.h"
#include "Lib/Base/SdkType.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"

// The pack configuration a build ships with: what the build is (platform, channel, build type and pack)
// and the addresses of the servers it talks to. A data asset, read from the built-in resource
// "GamePackConfig"; enumeration fields there are member names or numbers.
class GamePackConfig : public engine::Asset {
public:
    static constexpr const char* ResourceName = "GamePackConfig";

    // Empty until the launcher sets it at start; a handle, so it answers empty once the asset is destroyed.
    static engine::Handle<GamePackConfig> Instance;

    // The built-in resource, or null when the build has none.
    static GamePackConfig* LoadBuiltin();

    // Pack identity: left out of the JSON form.
    PlatformType platformType{};
    BuildPack buildPack{};
    BuildType buildType{};
    SdkType sdkType{};
    bool SingleSdkLogin = false;
    ResLoadMode resLoadMode{};
    int32_t packID = 0;
    // Addresses: the JSON form carries these six.
    std::string routerAddress;
    std::string routerAddress_Abroad;
    std::string gatewayAddress;
    int32_t gatewayPort = 0;
    std::string resHostAddress;
    std::string commitLogAddress;

    // Computed from the identity fields; the setters accept a value and change nothing.
    int32_t PackVersion() const;
    void PackVersion(int32_t) {}
    int32_t ResVersion() const;
    void ResVersion(int32_t) {}

    // Copies gatewayAddress, gatewayPort and resHostAddress from config; every other field stays. A null
    // config raises engine::NullReferenceException.
    void UpsetData(const GamePackConfig* config);
    bool IsMobile() const;
    // False for the Official, Brakel and Editor channels whatever SingleSdkLogin says.
    bool IsSingleSdkLogin() const;

    // The JSON form: the six address fields, in declaration order.
    nlohmann::ordered_json ToJson() const;
    // Reads the six address fields that the JSON holds; identity fields and versions in it are ignored.
    void FromJson(const nlohmann::ordered_json& json);

    // The asset's stored form: all thirteen fields.
    void ReadFields(const engine::FieldReader& reader) override;
};
