#include "platform/hotload/Metadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HotloadFiles.h"
#include "platform/engine/Exceptions.h"
#include "platform/hotload/InterfaceVersion.h"
#include "platform/hotload/ProgramModules.h"
#include "support/EngineFixture.h"

namespace {

using hotload::Metadata;
using hotload::SupplementMode;
using hotload::SupplementResult;
using lunvar::test::Bytes;
using lunvar::test::DescriptionBytes;

class MetadataTest : public lunvar::test::EngineTest {};

nlohmann::json Description(const std::string& module) {
    const auto bytes = DescriptionBytes(module);
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}

SupplementResult Supplement(const nlohmann::json& description, SupplementMode mode) {
    return Metadata::Supplement(Bytes(description.dump()), mode);
}

TEST_F(MetadataTest, ModuleListIsOrdinalWithBaseFirstAndEveryModuleIsDescribed) {
    const auto modules = hotload::ProgramModules();
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules.front(), "Base.dll");
    EXPECT_TRUE(std::is_sorted(modules.begin(), modules.end()));
    EXPECT_TRUE(std::adjacent_find(modules.begin(), modules.end()) == modules.end());
    for (const auto name : modules) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(name.ends_with(".dll"));
        EXPECT_TRUE(hotload::IsProgramModule(name));
        const auto description = Description(std::string(name));
        EXPECT_EQ(description["module"], name);
        EXPECT_EQ(description["interfaceVersion"], hotload::kInterfaceVersion);
    }
    EXPECT_FALSE(hotload::IsProgramModule("Base"));
    EXPECT_FALSE(hotload::IsProgramModule("base.dll"));
}

// The build's descriptions describe the running program exactly: both modes accept every one, and the
// record lasts until the engine shuts down.
TEST_F(MetadataTest, BuildDescriptionsOfEveryModuleAreAcceptedInBothModes) {
    for (const auto mode : {SupplementMode::Consistent, SupplementMode::Superset}) {
        for (const auto name : hotload::ProgramModules()) {
            SCOPED_TRACE(std::string(name) +
                         (mode == SupplementMode::Consistent ? " consistent" : " superset"));
            EXPECT_FALSE(Metadata::IsSupplemented(name));
            EXPECT_EQ(Metadata::Supplement(DescriptionBytes(std::string(name)), mode), SupplementResult::Ok);
            EXPECT_TRUE(Metadata::IsSupplemented(name));
            EXPECT_EQ(Metadata::Supplement(DescriptionBytes(std::string(name)), mode),
                      SupplementResult::AlreadySupplemented);
        }
        EXPECT_EQ(Metadata::Supplemented().size(), hotload::ProgramModules().size());
        Reboot();
        EXPECT_TRUE(Metadata::Supplemented().empty());
    }
}

TEST_F(MetadataTest, TheLargestDescriptionsListRealSymbols) {
    const auto engine = Description("Engine.dll");
    ASSERT_GT(engine["symbols"].size(), 100u);
    // A call every code module makes: registering its types.
    const auto& symbols = engine["symbols"];
    EXPECT_TRUE(std::any_of(symbols.begin(), symbols.end(), [](const nlohmann::json& s) {
        return s.get<std::string>().find("TypeRegistry8Register") != std::string::npos;
    }));
}

struct RefusedCase {
    const char* what;
    SupplementMode mode;
    SupplementResult expected;
    // Turns Base.dll's build description into the one supplemented; null to use raw instead.
    void (*edit)(nlohmann::json&);
    const char* raw = nullptr;
};

void AddSymbol(nlohmann::json& d, const std::string& symbol) {
    d["symbols"].push_back(symbol);
}

// A symbol the program defines in another module than Base.
std::string TasksSymbol() {
    return Description("Tasks.dll")["symbols"][0].get<std::string>();
}

const RefusedCase kRefused[] = {
    {"not JSON", SupplementMode::Superset, SupplementResult::Malformed, nullptr, "{\"module\":"},
    {"empty", SupplementMode::Superset, SupplementResult::Malformed, nullptr, ""},
    {"an array", SupplementMode::Superset, SupplementResult::Malformed, nullptr, "[\"Base.dll\"]"},
    {"no symbols", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { d.erase("symbols"); }},
    {"version as text", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { d["interfaceVersion"] = "1"; }},
    {"a number as symbol", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { d["symbols"].push_back(7); }},
    {"a line break in a symbol", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { AddSymbol(d, "_ZN3Log4Info\nE"); }},
    {"a NUL in a symbol", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { AddSymbol(d, std::string("malloc\0x", 8)); }},
    {"non-ASCII symbol", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { AddSymbol(d, "世界"); }},
    {"a symbol twice", SupplementMode::Superset, SupplementResult::Malformed,
     [](auto& d) { d["symbols"].push_back(d["symbols"][0]); }},
    {"another program's module", SupplementMode::Superset, SupplementResult::UnknownModule,
     [](auto& d) { d["module"] = "Physics.dll"; }},
    {"a path as module", SupplementMode::Superset, SupplementResult::UnknownModule,
     [](auto& d) { d["module"] = "../Base.dll"; }},
    {"module name in other case", SupplementMode::Superset, SupplementResult::UnknownModule,
     [](auto& d) { d["module"] = "base.dll"; }},
    {"newer interface", SupplementMode::Superset, SupplementResult::VersionMismatch,
     [](auto& d) { d["interfaceVersion"] = hotload::kInterfaceVersion + 1; }},
    {"a symbol the program lacks", SupplementMode::Superset, SupplementResult::MissingSymbols,
     [](auto& d) { AddSymbol(d, "_ZN6engine11NoSuchThingEv"); }},
    {"a symbol the program lacks, consistent", SupplementMode::Consistent, SupplementResult::MissingSymbols,
     [](auto& d) { AddSymbol(d, "_ZN6engine11NoSuchThingEv"); }},
    // Offered by the C library the program loads, not by the program.
    {"a library's symbol", SupplementMode::Superset, SupplementResult::MissingSymbols,
     [](auto& d) { AddSymbol(d, "malloc"); }},
    {"one symbol left out, consistent", SupplementMode::Consistent, SupplementResult::NotConsistent,
     [](auto& d) { d["symbols"].erase(d["symbols"].size() - 1); }},
    {"another module's symbol, consistent", SupplementMode::Consistent, SupplementResult::NotConsistent,
     [](auto& d) { AddSymbol(d, TasksSymbol()); }},
};

TEST_F(MetadataTest, RefusedDescriptionsGiveTheirCodeAndRecordNothing) {
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.what);
        SupplementResult result;
        if (c.edit != nullptr) {
            auto d = Description("Base.dll");
            c.edit(d);
            result = Supplement(d, c.mode);
        } else {
            result = Metadata::Supplement(Bytes(c.raw), c.mode);
        }
        EXPECT_EQ(result, c.expected) << hotload::ToString(result);
        EXPECT_TRUE(Metadata::Supplemented().empty());
    }
    // A refusal leaves the module free to be supplemented with its true description.
    EXPECT_EQ(Metadata::Supplement(DescriptionBytes("Base.dll"), SupplementMode::Consistent),
              SupplementResult::Ok);
}

// Superset mode asks only that the program offers what is listed: less, or another module's symbols.
TEST_F(MetadataTest, SupersetAcceptsAPartOfTheModule) {
    auto partial = Description("Engine.dll");
    partial["symbols"] = nlohmann::json::array({partial["symbols"][3], TasksSymbol()});
    EXPECT_EQ(Supplement(partial, SupplementMode::Superset), SupplementResult::Ok);
    auto none = Description("Net.dll");
    none["symbols"] = nlohmann::json::array();
    EXPECT_EQ(Supplement(none, SupplementMode::Superset), SupplementResult::Ok);
    EXPECT_EQ(Metadata::Supplemented(), (std::vector<std::string>{"Engine.dll", "Net.dll"}));
}

TEST_F(MetadataTest, AnUnknownModeThrowsAndRecordsNothing) {
    EXPECT_THROW(Metadata::Supplement(DescriptionBytes("Base.dll"), static_cast<SupplementMode>(2)),
                 engine::ArgumentOutOfRangeException);
    EXPECT_FALSE(Metadata::IsSupplemented("Base.dll"));
    EXPECT_STREQ(hotload::ToString(static_cast<SupplementResult>(42)), "Unknown");
}

}  // namespace
