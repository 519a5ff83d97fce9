// The sample game code as the client gets it: the modules and the world template read back from the
// built packages (the shipped one and the newer one the host tests serve), verified by the package manager,
// loaded through the hot-update runtime into a booted engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "Lib/Base/Res/ResPackageControl.h"
#include "game/Hotfix/WorldEntry.h"
#include "game/Model/ZoneModel.h"
#include "game/Table/ZoneTable.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/Hotload.h"
#include "platform/packages/Packages.h"
#include "support/ConsoleFixture.h"
#include "support/FramePump.h"
#include "support/LogSpy.h"

namespace {

namespace fs = std::filesystem;
using lunvar::test::Await;

constexpr const char* kWorldAddress = "Assets/Bundles/Prefabs/World.prefab";
const char* const kCodeModules[] = {"Table.dll", "Model.dll", "Hotfix.dll"};

struct BuiltPackage {
    const char* label;
    fs::path folder;
    const char* hotfixBuild;
    const char* worldLine;
};

void PrintTo(const BuiltPackage& package, std::ostream* out) {
    *out << package.label;
}

// The shipped package, and version 2.0.0 built for the host tests, with a newer Hotfix build and a world
// that starts in another zone.
const BuiltPackage kPackages[] = {
    {"Shipped", fs::path(LUNVAR_BUILT_CONTENT) / "Packages/DefaultPackage", "1.0.0",
     "世界已开始：青岚城（1 级，推荐战力 150）"},
    {"Version2", fs::path(LUNVAR_TEST_PACKAGES) / "13100", "2.0.0",
     "世界已开始：落霞谷（12 级，推荐战力 1470）"},
};

// A booted engine whose data folder holds a copy of a built package, read in the offline play mode, with
// the build's package verification key.
class GameModulesTest : public lunvar::test::ConsoleTest {
protected:
    void UsePackage(const fs::path& folder) {
        const fs::path data = temp.path() / "Data/Packages/DefaultPackage";
        fs::create_directories(data);
        fs::copy(folder, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(LUNVAR_BUILT_CONTENT) / "BuiltinResources/PackageSigningKey.json",
                      temp.path() / "BuiltinResources/PackageSigningKey.json",
                      fs::copy_options::overwrite_existing);
        Await(ResPackageControl::Init(
            ResPlayMode::Offline, [](const std::string&) {}, [](float) {}));
        ASSERT_NE(ResPackageControl::DefaultPackage, nullptr);
    }

    // Every program module's description, supplemented as the launcher does it (superset mode).
    static std::vector<hotload::SupplementResult> SupplementAll() {
        std::vector<hotload::SupplementResult> results;
        for (const std::string_view name : hotload::ProgramModules()) {
            const engine::TextAsset* asset = Await(ResPackageControl::LoadAotCodeAssAsync(std::string(name)));
            if (asset == nullptr) {
                ADD_FAILURE() << "no description of " << name << " in the package";
                continue;
            }
            results.push_back(
                hotload::Metadata::Supplement(asset->bytes(), hotload::SupplementMode::Superset));
        }
        return results;
    }

    static const hotload::LoadedModule& LoadCode(const std::string& fileName) {
        const engine::TextAsset* asset = Await(ResPackageControl::LoadCodeAssAsync(fileName));
        if (asset == nullptr) throw std::runtime_error("no code asset " + fileName);
        return hotload::ModuleLoader::Load(asset->bytes());
    }

    static engine::SceneObject* InstantiateWorld() {
        const auto handle =
            ResPackageControl::DefaultPackage->LoadAssetAsync<engine::ObjectTemplate>(kWorldAddress);
        Await(handle->Task());
        return handle->InstantiateSync();
    }

    // The build the registered Hotfix module names, or nothing.
    static std::optional<std::string> HotfixBuild() {
        const engine::CodeModule* module = engine::TypeRegistry::FindModule("Hotfix");
        if (module == nullptr) return std::nullopt;
        for (const engine::ModuleEntry& entry : module->entries()) {
            const auto* build = std::any_cast<std::string_view>(&entry.value);
            if (entry.kind == game::kHotfixBuildEntryKind && build != nullptr) return std::string(*build);
        }
        return std::nullopt;
    }

    static std::vector<std::string> Messages(LogLevel level) {
        std::vector<std::string> result;
        for (const auto& record : Records()) {
            if (record.level == level) result.push_back(record.message);
        }
        return result;
    }
    static bool Logged(LogLevel level, const std::string& message) {
        const auto messages = Messages(level);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

class PackagedGameTest : public GameModulesTest, public ::testing::WithParamInterface<BuiltPackage> {};

TEST_P(PackagedGameTest, ModulesLoadInOrderAndTheWorldLogsItsLineAfterOneFrame) {
    // The world carries the fog of war, whose types the client registers at start.
    RegisterFogOfWarModule();
    UsePackage(GetParam().folder);
    for (const auto result : SupplementAll()) EXPECT_EQ(result, hotload::SupplementResult::Ok);

    for (const char* fileName : kCodeModules) {
        const std::string name = std::string(fileName).substr(0, std::string(fileName).find('.'));
        const hotload::LoadedModule& module = LoadCode(fileName);
        EXPECT_EQ(module.name(), name);
        EXPECT_TRUE(engine::TypeRegistry::IsRegistered(name));
    }
    ASSERT_NE(game::FindZoneTable(), nullptr);
    ASSERT_NE(game::FindZoneModelFactory(), nullptr);
    ASSERT_NE(engine::TypeRegistry::FindComponentType("Hotfix.WorldEntry"), nullptr);
    EXPECT_EQ(HotfixBuild(), GetParam().hotfixBuild);

    engine::SceneObject* world = InstantiateWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->name(), "World");
    EXPECT_FALSE(Logged(LogLevel::Log, GetParam().worldLine));
    RunFrames(1);
    const auto lines = Messages(LogLevel::Log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), GetParam().worldLine), 1);
    EXPECT_TRUE(Messages(LogLevel::Error).empty());
    RunFrames(3);
    const auto later = Messages(LogLevel::Log);
    EXPECT_EQ(std::count(later.begin(), later.end(), GetParam().worldLine), 1) << "Start runs once";
}

INSTANTIATE_TEST_SUITE_P(BuiltPackages, PackagedGameTest, ::testing::ValuesIn(kPackages),
                         [](const auto& info) { return std::string(info.param.label); });

// The Model module derives its values from the Table module's rows, across the two loaded objects.
TEST_F(GameModulesTest, ModelReadsTheTableOfAnotherModule) {
    UsePackage(kPackages[0].folder);
    SupplementAll();
    LoadCode("Table.dll");
    LoadCode("Model.dll");
    const game::MakeZoneModelFunction make = game::FindZoneModelFactory();
    ASSERT_NE(make, nullptr);
    const struct {
        std::int32_t zoneId;
        std::optional<std::string> name;
        std::int32_t level;
        std::int32_t power;
    } cases[] = {
        {1, "青岚城", 1, 150},   {2, "落霞谷", 12, 1470},  {3, "北境雪原", 30, 3630},
        {0, std::nullopt, 0, 0}, {-1, std::nullopt, 0, 0}, {99, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoneId);
        const auto zone = make(c.zoneId);
        ASSERT_EQ(zone.has_value(), c.name.has_value());
        if (!zone) continue;
        EXPECT_EQ(zone->id, c.zoneId);
        EXPECT_EQ(zone->name, *c.name);
        EXPECT_EQ(zone->level, c.level);
        EXPECT_EQ(zone->recommendedPower, c.power);
    }
}

// What the world's entry says when the code before it is missing or its zone is unknown: an error, and
// never the line of a started world.
TEST_F(GameModulesTest, WorldEntryReportsWhatItLacks) {
    const struct {
        const char* label;
        std::vector<std::string> modules;
        int zoneId;
        const char* consoleError;     // filed through Log::Error, or null
        const char* engineException;  // raised by Start into the engine log, or null
    } cases[] = {
        {"without Table and Model", {"Hotfix.dll"}, 1, "世界无法开始：Model 模块未加载", nullptr},
        {"without Table", {"Model.dll", "Hotfix.dll"}, 1, nullptr, "the Table module is not loaded"},
        {"unknown zone",
         {"Table.dll", "Model.dll", "Hotfix.dll"},
         404,
         "世界无法开始：没有区域 404",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Reboot();
        for (const char* name : {"Hotfix", "Model", "Table"}) engine::TypeRegistry::Unregister(name);
        UsePackage(kPackages[0].folder);
        SupplementAll();
        for (const auto& name : c.modules) LoadCode(name);

        lunvar::test::LogSpy spy;
        nlohmann::ordered_json document = {
            {"name", "World"},
            {"components", {{{"type", "Hotfix.WorldEntry"}, {"fields", {{"zoneId", c.zoneId}}}}}}};
        const engine::ObjectTemplate worldTemplate(document);
        ASSERT_NE(engine::SceneObject::Instantiate(worldTemplate), nullptr);
        RunFrames(1);

        for (const auto& message : Messages(LogLevel::Log))
            EXPECT_EQ(message.find("世界已开始"), std::string::npos);
        if (c.consoleError != nullptr) {
            EXPECT_TRUE(Logged(LogLevel::Error, c.consoleError));
        }
        if (c.engineException != nullptr) {
            const auto exceptions = spy.Messages(engine::LogKind::Exception);
            EXPECT_TRUE(std::any_of(
                exceptions.begin(), exceptions.end(),
                [&](const std::string& m) { return m.find(c.engineException) != std::string::npos; }))
                << "no exception entry with \"" << c.engineException << "\"";
        }
    }
}

}  // namespace
