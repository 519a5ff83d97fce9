#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"

namespace {

using engine::CodeModule;
using engine::TypeKind;
using engine::TypeRegistry;

class Launcher : public engine::Behaviour {};
class Other : public engine::Behaviour {};
class Settings : public engine::Asset {
public:
    int level = 0;
};

CodeModule BaseModule() {
    CodeModule base("Lunvar.Base");
    base.AddComponent<Launcher>("Lunvar.Launcher")
        .AddAsset<Settings>("Lunvar.Settings",
                            [](Settings& s, const engine::FieldReader& r) { r.Read("level", s.level); })
        .AddEnum({"Lunvar.Level",
                  {{"Low", 0, "low label"}, {"High", 10, std::nullopt}},
                  {"CDebugSubSystem"},
                  "Levels"})
        .AddComponent<Other>("Lunvar.Other")
        .AddMark({"Lunvar.Launcher", "KeepAlive"})
        .AddEntry({"command", "Ping", std::any(42)});
    return base;
}

class TypeRegistryTest : public lunvar::test::EngineTest {};

TEST_F(TypeRegistryTest, ModulesKeepTheirTypesInOrderOfDefinition) {
    TypeRegistry::Register(BaseModule());
    const CodeModule* base = TypeRegistry::FindModule("Lunvar.Base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(TypeRegistry::FindModule("Lunvar.Missing"), nullptr);
    std::vector<std::string> names;
    std::vector<TypeKind> kinds;
    for (const auto& t : base->types()) {
        names.push_back(t.name);
        kinds.push_back(t.kind);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Lunvar.Launcher", "Lunvar.Settings", "Lunvar.Level",
                                               "Lunvar.Other"}));
    EXPECT_EQ(kinds, (std::vector<TypeKind>{TypeKind::Component, TypeKind::Asset, TypeKind::Enumeration,
                                            TypeKind::Component}));
    ASSERT_EQ(base->marks().size(), 1u);
    EXPECT_EQ(base->marks()[0].name, "KeepAlive");
    ASSERT_EQ(base->entries().size(), 1u);
    EXPECT_EQ(std::any_cast<int>(base->entries()[0].value), 42);
}

TEST_F(TypeRegistryTest, LookupsByKindAcrossModules) {
    // The engine registers its own module at boot.
    const size_t before = TypeRegistry::Modules().size();
    TypeRegistry::Register(BaseModule());
    CodeModule hot("Game.Hot");
    hot.AddComponent<Launcher>("Game.Enemy").AddComponent<Launcher>("Lunvar.Other");
    TypeRegistry::Register(std::move(hot));

    ASSERT_EQ(TypeRegistry::Modules().size(), before + 2);
    EXPECT_EQ(TypeRegistry::Modules()[before + 1]->name(), "Game.Hot");
    const engine::TypeInfo* enemy = TypeRegistry::FindComponentType("Game.Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(dynamic_cast<Launcher*>(enemy->createComponent().get()), nullptr);
    // The first module that defines a name wins.
    EXPECT_NE(dynamic_cast<Other*>(TypeRegistry::FindComponentType("Lunvar.Other")->createComponent().get()),
              nullptr);
    EXPECT_EQ(TypeRegistry::FindComponentType("Lunvar.Settings"), nullptr);

    const engine::TypeInfo* settings = TypeRegistry::FindAssetType("Lunvar.Settings");
    ASSERT_NE(settings, nullptr);
    auto asset = settings->createAsset();
    const auto fields = nlohmann::ordered_json::parse(R"({"level": 3})");
    settings->applyAssetFields(*asset, engine::FieldReader(fields));
    EXPECT_EQ(dynamic_cast<Settings&>(*asset).level, 3);

    const engine::EnumInfo* level = TypeRegistry::FindEnum("Lunvar.Level");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->HasMark("CDebugSubSystem"));
    EXPECT_EQ(level->label, "Levels");
    EXPECT_EQ(level->FindMember("Low")->label, "low label");
    EXPECT_EQ(level->FindValue(10)->name, "High");
    EXPECT_FALSE(level->FindValue(10)->label.has_value());
    EXPECT_EQ(level->FindValue(5), nullptr);
}

TEST_F(TypeRegistryTest, DuplicatesAreRefusedAndUnregisterFreesTheName) {
    TypeRegistry::Register(BaseModule());
    CodeModule again("Lunvar.Base");
    again.AddComponent<Launcher>("Lunvar.Extra");
    EXPECT_THROW(TypeRegistry::Register(std::move(again)), engine::DuplicateKeyException);
    EXPECT_EQ(TypeRegistry::FindComponentType("Lunvar.Extra"), nullptr);
    EXPECT_EQ(TypeRegistry::FindModule("Lunvar.Base")->types().size(), 4u);

    CodeModule twice("Game.Twice");
    twice.AddComponent<Launcher>("Game.Same");
    EXPECT_THROW(twice.AddComponent<Other>("Game.Same"), engine::DuplicateKeyException);

    EXPECT_TRUE(TypeRegistry::Unregister("Lunvar.Base"));
    EXPECT_FALSE(TypeRegistry::Unregister("Lunvar.Base"));
    EXPECT_EQ(TypeRegistry::FindComponentType("Lunvar.Launcher"), nullptr);
    TypeRegistry::Register(BaseModule());
    EXPECT_NE(TypeRegistry::FindComponentType("Lunvar.Launcher"), nullptr);
}

TEST_F(TypeRegistryTest, RegistrationsOutliveAnEngineBoot) {
    TypeRegistry::Register(BaseModule());
    Reboot();
    EXPECT_NE(TypeRegistry::FindComponentType("Lunvar.Launcher"), nullptr);
}

}  // namespace
