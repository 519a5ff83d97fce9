/*
 * Pins down the pack configuration: the version numbers derived from it, its mobile and login
 * rules, which fields may be copied or sent as JSON, and how it loads as an asset. The version
 * table drives both the GamePackConfig methods and the loose functions of GamePackExtensions, so
 * the two must stay in step. The plain tests work on configurations made on the stack, while the
 * asset tests write a JSON file into the temporary resource folder first and then call
 * LoadBuiltin.
 */
#include "Lib/Base/GamePackConfig.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Lib/Base/BaseModule.h"
#include "Lib/Base/GamePackExtensions.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"

namespace {

// One row of inputs with both expected versions. The resource version is platform * 10000 + pack *
// 1000 + build * 100 + packID: Android, Release, Release and 7 give 10000 + 3000 + 100 + 7 =
// 13107. The pack version adds the SDK value * 100000, so Wendor, which is 3, makes it 313107.
// Editor adds nothing there, although its enumeration value is 10000.
struct VersionCase {
    PlatformType platform;
    BuildPack pack;
    SdkType sdk;
    BuildType build;
    // Not limited to two digits: 100 spills into the build type's place, so a Development build
    // with packID 100 gets 13100, the same as a Release build with packID 0.
    int32_t packID;
    int32_t packVersion;
    int32_t resVersion;
};

// The worked values, the carry of a packID of 100 or more, the channel place and the Editor channel.
const std::vector<VersionCase> kVersionCases = {
    {PlatformType::Android, BuildPack::Release, SdkType::Wendor, BuildType::Release, 7, 313107, 13107},
    {PlatformType::PC, BuildPack::Release, SdkType::Brakel, BuildType::Release, 0, 233100, 33100},
    {PlatformType::IOS, BuildPack::Develop, SdkType::Editor, BuildType::Development, 5, 20005, 20005},
    {PlatformType::Android, BuildPack::Release, SdkType::KavvoPCToMobile, BuildType::Release, 99, 813199,
     13199},
    {PlatformType::Android, BuildPack::Release, SdkType::Official, BuildType::Development, 100, 113100,
     13100},
    {PlatformType::Android, BuildPack::Release, SdkType::Official, BuildType::Release, 0, 113100, 13100},
    {PlatformType::Android, BuildPack::Release, SdkType::KavvoPCToMobile, BuildType::Release, 0, 813100,
     13100},
    {PlatformType::Android, BuildPack::Release, SdkType::Editor, BuildType::Release, 0, 13100, 13100},
    // 32-bit wrap-around: INT32_MAX + 10000 + 3000 + 100.
    {PlatformType::Android, BuildPack::Release, SdkType::Editor, BuildType::Release, INT32_MAX,
     INT32_MIN + 13099, INT32_MIN + 13099},
};

// GoogleTest finds this overload through the namespace of VersionCase, so it has to stay beside
// the struct; without it a failing row would be printed as raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << MemberName(c.platform) << " " << MemberName(c.pack) << " " << MemberName(c.sdk) << " "
        << MemberName(c.build) << " " << c.packID;
}

class GamePackVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(GamePackVersionTest, ConfigurationAndLooseValuesGiveTheSameVersions) {
    const VersionCase& c = GetParam();
    GamePackConfig config;
    config.platformType = c.platform;
    config.buildPack = c.pack;
    config.sdkType = c.sdk;
    config.buildType = c.build;
    config.packID = c.packID;

    EXPECT_EQ(config.PackVersion(), c.packVersion);
    EXPECT_EQ(config.ResVersion(), c.resVersion);
    EXPECT_EQ(GamePackExtensions::GetPackVersion(c.platform, c.pack, c.sdk, c.build, c.packID),
              c.packVersion);
    // The resource version takes no SDK argument, so packs that differ only in their channel share
    // one resource version.
    EXPECT_EQ(GamePackExtensions::GetResVersion(c.platform, c.pack, c.build, c.packID), c.resVersion);

    // Both setters accept a value and drop it: the versions are computed from the other fields, so
    // neither 12345 nor -1 may show up in the reads that follow.
    config.PackVersion(12345);
    config.ResVersion(-1);
    EXPECT_EQ(config.PackVersion(), c.packVersion);
    EXPECT_EQ(config.ResVersion(), c.resVersion);
}

INSTANTIATE_TEST_SUITE_P(Table, GamePackVersionTest, ::testing::ValuesIn(kVersionCases));

TEST(GamePackConfigTest, IsMobileOnlyForAndroidAndIOS) {
    GamePackConfig config;
    // The platform is given as a raw number so that values outside the enumeration, such as -1 and
    // INT32_MIN, are tried too. They must answer false, which a check like "less than PC" would
    // get wrong.
    const std::vector<std::pair<int32_t, bool>> cases = {{0, false}, {-1, false}, {1, true},
                                                         {2, true},  {3, false},  {INT32_MIN, false}};
    for (const auto& [platform, expected] : cases) {
        config.platformType = static_cast<PlatformType>(platform);
        EXPECT_EQ(config.IsMobile(), expected) << "platform " << platform;
    }
}

TEST(GamePackConfigTest, SingleSdkLoginIsOffForOfficialBrakelAndEditor) {
    GamePackConfig config;
    for (const SdkType sdk :
         {SdkType::Editor, SdkType::Official, SdkType::Brakel, SdkType::Wendor, SdkType::Prowl,
          SdkType::CnOstrel, SdkType::KavvoPC, SdkType::KavvoMobile, SdkType::KavvoPCToMobile}) {
        // For these three SDKs the answer is false even when the field is true; for the other six
        // the field is passed through unchanged. Each SDK is tried with both field values to tell
        // a forced false from a copied one.
        const bool forced = sdk == SdkType::Editor || sdk == SdkType::Official || sdk == SdkType::Brakel;
        config.sdkType = sdk;
        for (const bool single : {false, true}) {
            config.SingleSdkLogin = single;
            EXPECT_EQ(config.IsSingleSdkLogin(), forced ? false : single) << MemberName(sdk) << " " << single;
        }
    }
}

TEST(GamePackConfigTest, UpsetDataCopiesGatewayAndResourceHostOnly) {
    GamePackConfig target;
    target.platformType = PlatformType::IOS;
    target.buildPack = BuildPack::Audit;
    target.buildType = BuildType::Development;
    target.sdkType = SdkType::Prowl;
    target.SingleSdkLogin = true;
    target.resLoadMode = ResLoadMode::Host;
    target.packID = 4;
    target.routerAddress = "router";
    target.routerAddress_Abroad = "abroad";
    target.gatewayAddress = "old-gateway";
    target.gatewayPort = 1;
    target.resHostAddress = "old-res";
    target.commitLogAddress = "commit";

    // The source differs from the target in the fields it sets, so a value copied by mistake would
    // show up in the checks below.
    GamePackConfig source;
    source.platformType = PlatformType::PC;
    source.packID = 9;
    source.routerAddress = "other-router";
    source.routerAddress_Abroad = "other-abroad";
    source.gatewayAddress = "new-gateway";
    source.gatewayPort = 2;
    source.resHostAddress = "new-res";
    source.commitLogAddress = "other-commit";

    // Just the gateway address, the gateway port and the resource host change. The router and
    // commit log addresses stay, as do the fields that identify the pack, so an update of this
    // kind cannot alter the computed versions.
    target.UpsetData(&source);

    EXPECT_EQ(target.gatewayAddress, "new-gateway");
    EXPECT_EQ(target.gatewayPort, 2);
    EXPECT_EQ(target.resHostAddress, "new-res");
    EXPECT_EQ(target.routerAddress, "router");
    EXPECT_EQ(target.routerAddress_Abroad, "abroad");
    EXPECT_EQ(target.commitLogAddress, "commit");
    EXPECT_EQ(target.platformType, PlatformType::IOS);
    EXPECT_EQ(target.buildPack, BuildPack::Audit);
    EXPECT_EQ(target.buildType, BuildType::Development);
    EXPECT_EQ(target.sdkType, SdkType::Prowl);
    EXPECT_TRUE(target.SingleSdkLogin);
    EXPECT_EQ(target.resLoadMode, ResLoadMode::Host);
    EXPECT_EQ(target.packID, 4);

    // A null source is reported as an exception that callers can catch.
    EXPECT_THROW(target.UpsetData(nullptr), engine::NullReferenceException);
}

TEST(GamePackConfigTest, JsonFormCarriesTheSixAddressFieldsOnly) {
    GamePackConfig config;
    config.platformType = PlatformType::Android;
    config.sdkType = SdkType::Wendor;
    config.packID = 7;
    config.routerAddress = "r";
    config.routerAddress_Abroad = "ra";
    config.gatewayAddress = "g";
    config.gatewayPort = 8080;
    config.resHostAddress = "h";
    config.commitLogAddress = "c";

    const auto json = config.ToJson();
    // The comparison is on the dumped text, so the order of the fields is fixed as well as their
    // names and values.
    EXPECT_EQ(json.dump(),
              R"({"routerAddress":"r","routerAddress_Abroad":"ra","gatewayAddress":"g","gatewayPort":8080,)"
              R"("resHostAddress":"h","commitLogAddress":"c"})");

    GamePackConfig read;
    read.platformType = PlatformType::PC;
    read.packID = 1;
    // The identity values added here are ignored on reading: the platform stays PC and packID
    // stays 1, although the JSON says 1 and 55.
    auto withIdentity = json;
    withIdentity["platformType"] = 1;
    withIdentity["packID"] = 55;
    withIdentity["PackVersion"] = 1;
    read.FromJson(withIdentity);
    EXPECT_EQ(read.ToJson(), json);
    EXPECT_EQ(read.platformType, PlatformType::PC);
    EXPECT_EQ(read.packID, 1);

    // Absent fields keep their values.
    read.FromJson(nlohmann::ordered_json{{"gatewayPort", 9}});
    EXPECT_EQ(read.gatewayPort, 9);
    EXPECT_EQ(read.gatewayAddress, "g");
}

TEST(GamePackConfigTest, EnumerationsAndTheAssetTypeAreRegisteredByName) {
    RegisterBaseModule();
    // The second call shows that registering again is harmless: the lookups still succeed and
    // SdkType still has nine members.
    RegisterBaseModule();
    const engine::CodeModule* module = engine::TypeRegistry::FindModule(BaseModuleName);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->FindType("GamePackConfig"), nullptr);
    ASSERT_NE(engine::TypeRegistry::FindAssetType("GamePackConfig"), nullptr);

    const auto* sdk = engine::TypeRegistry::FindEnum("SdkType");
    ASSERT_NE(sdk, nullptr);
    ASSERT_NE(sdk->FindValue(10000), nullptr);
    EXPECT_EQ(sdk->FindValue(10000)->name, "Editor");
    // No SDK has the value 0, so a zeroed sdkType matches no member and has no name.
    EXPECT_EQ(sdk->FindValue(0), nullptr);
    EXPECT_EQ(sdk->members.size(), 9u);
    // The member list is not sorted by value, or Editor with 10000 would come last.
    EXPECT_EQ(sdk->members.back().name, "KavvoPCToMobile");
    for (const char* name : {"PlatformType", "BuildPack", "BuildType", "ResLoadMode"}) {
        EXPECT_NE(engine::TypeRegistry::FindEnum(name), nullptr) << name;
    }
    EXPECT_EQ(engine::TypeRegistry::FindEnum("PlatformType")->FindMember("PC")->value, 3);
    EXPECT_EQ(engine::TypeRegistry::FindEnum("ResLoadMode")->FindMember("Host")->value, 1);
    EXPECT_EQ(MemberName(static_cast<BuildPack>(7)), "");
}

class GamePackConfigAssetTest : public lunvar::test::EngineTest {
protected:
    // The BuiltinResources folder must already exist, because std::ofstream creates no
    // directories. The file is closed when the statement ends, so LoadBuiltin can read it right
    // after the call.
    void WriteAsset(const std::string& text) {
        std::ofstream(temp.path() / "BuiltinResources" / "GamePackConfig.json") << text;
    }
};

TEST_F(GamePackConfigAssetTest, LoadsFromBuiltinResourcesWithNamesOrNumbers) {
    // Enumeration fields may be written either way: buildPack is the number 1 and loads as Test,
    // while the other enumerations are given by name.
    WriteAsset(
        R"({"platformType": "Android", "buildPack": 1, "buildType": "Development", "sdkType": "KavvoPC",
                   "SingleSdkLogin": true, "resLoadMode": "Host", "packID": 12, "routerAddress": "r",
                   "routerAddress_Abroad": "ra", "gatewayAddress": "g", "gatewayPort": 7000,
                   "resHostAddress": "http://127.0.0.1:9/res", "commitLogAddress": "c"})");
    const GamePackConfig* config = GamePackConfig::LoadBuiltin();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->platformType, PlatformType::Android);
    EXPECT_EQ(config->buildPack, BuildPack::Test);
    EXPECT_EQ(config->buildType, BuildType::Development);
    EXPECT_EQ(config->sdkType, SdkType::KavvoPC);
    EXPECT_TRUE(config->SingleSdkLogin);
    EXPECT_EQ(config->resLoadMode, ResLoadMode::Host);
    EXPECT_EQ(config->packID, 12);
    EXPECT_EQ(config->gatewayPort, 7000);
    EXPECT_EQ(config->resHostAddress, "http://127.0.0.1:9/res");
    EXPECT_EQ(config->commitLogAddress, "c");
    // Worked out from the loaded fields: KavvoPC is 6, Android 1, Test 1 and Development 0, so
    // 600000 + 10000 + 1000 + 0 + 12 = 611012; without the SDK part it is 11012.
    EXPECT_EQ(config->PackVersion(), 611012);
    EXPECT_EQ(config->ResVersion(), 11012);
}

TEST_F(GamePackConfigAssetTest, AnUnknownMemberNameKeepsTheFieldWithOneWarning) {
    WriteAsset(R"({"platformType": "Console", "packID": 3})");
    std::vector<std::string> warnings;
    // Subscribing comes before the load, or the warning would be missed. The vector is declared
    // ahead of the subscription and so outlives it, which matters because the callback holds a
    // reference to it.
    auto subscription = engine::EngineLog::SubscribeThreaded(
        [&warnings](const std::string& message, const std::string&, engine::LogKind type) {
            if (type == engine::LogKind::Warning) warnings.push_back(message);
        });
    const GamePackConfig* config = GamePackConfig::LoadBuiltin();
    ASSERT_NE(config, nullptr);
    // The unknown name leaves platformType at its initial 0 and does not stop the load: packID,
    // which comes later in the file, is still read.
    EXPECT_EQ(static_cast<int32_t>(config->platformType), 0);
    EXPECT_EQ(config->packID, 3);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Console"), std::string::npos);
}

TEST_F(GamePackConfigAssetTest, AbsentAssetLoadsAsNull) {
    // A missing file yields null and not a default configuration, so callers have to check the
    // result before using it.
    EXPECT_EQ(GamePackConfig::LoadBuiltin(), nullptr);
}

TEST_F(GamePackConfigAssetTest, ShippedDesktopAssetIsAnOfflinePcReleaseOnLoopback) {
    // The real asset is copied from the source tree, so an edit to the shipped file is checked
    // here. copy_file throws if the source is missing or the target already exists.
    std::filesystem::copy_file(
        std::filesystem::path(LUNVAR_SOURCE_DIR) / "content/BuiltinResources/GamePackConfig.json",
        temp.path() / "BuiltinResources" / "GamePackConfig.json");
    const GamePackConfig* config = GamePackConfig::LoadBuiltin();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->platformType, PlatformType::PC);
    EXPECT_EQ(config->buildPack, BuildPack::Release);
    EXPECT_EQ(config->buildType, BuildType::Release);
    EXPECT_EQ(config->resLoadMode, ResLoadMode::Offline);
    for (const std::string& address :
         {config->routerAddress, config->routerAddress_Abroad, config->gatewayAddress, config->resHostAddress,
          config->commitLogAddress}) {
        // The loopback host need only occur somewhere in the text, which leaves scheme, port and
        // path free to vary. An empty address would fail.
        EXPECT_NE(address.find("127.0.0.1"), std::string::npos) << address;
    }
}

}  // namespace
