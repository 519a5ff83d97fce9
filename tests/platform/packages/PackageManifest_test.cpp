/*
 * Checks how a package manifest goes to JSON and back, and how the short text file that holds a
 * version is read. One well-formed sample with two bundles is the base: a test reads its JSON back
 * unchanged, or edits one part of a parsed copy, dumps it and expects the parser to refuse it with
 * an error that names the place. The tables reach bundles and assets of the sample by index, so
 * their order must stay as it is.
 */
#include "platform/packages/PackageManifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

using nlohmann::json;
using packages::AssetKind;
using packages::PackageManifest;
using packages::ParseManifestJson;

// Builds the manifest the tests start from. The first bundle carries large and non-default
// numbers, the second leaves its size, checksums and scrambled flag at their defaults, so both
// kinds of value go through the JSON.
PackageManifest Sample() {
    PackageManifest m;
    m.packageName = "DefaultPackage";
    m.packageVersion = "1.0.0";
    packages::BundleRecord code;
    code.bundleName = "code_hotfix";
    code.fileName = "code_hotfix_0123456789abcdef.bundle";
    // Larger than 4,294,967,295, so a size cut to 32 bits on the way would come back different.
    code.fileSize = 5'000'000'000ull;
    // The largest 32-bit value must pass; one more, 0x100000000, stands among the refused cases
    // below.
    code.fileCrc = 0xFFFFFFFFu;
    code.fileHash = std::string(64, 'a');
    code.contentCrc = 0x12345678u;
    code.scrambled = true;
    code.assets = {{"Assets/Bundles/code/Hotfix.dll.bytes", AssetKind::TextAsset},
                   {"Assets/Bundles/code/Table.dll.bytes", AssetKind::TextAsset}};
    packages::BundleRecord world;
    // Names outside ASCII must survive writing, parsing and the lookup by file name.
    world.bundleName = "世界";
    world.fileName = "世界_fedcba9876543210.bundle";
    world.fileHash = std::string(64, '0');
    // Together with the text assets of the first bundle, these cover the four kinds that the
    // kind-name test lists.
    world.assets = {
        {"Assets/Bundles/Prefabs/World.prefab.json", AssetKind::ObjectTemplate},
        {"Assets/Bundles/ShaderVariants/ShaderVariants.shadervariants", AssetKind::ShaderVariantCollection},
        {"Assets/Bundles/Data/Settings.asset", AssetKind::DataAsset}};
    m.bundles = {code, world};
    return m;
}

TEST(PackageManifestTest, RoundTripKeepsEveryFieldAndTextIsStable) {
    const PackageManifest m = Sample();
    const std::string text = packages::ManifestToJson(m);
    std::string error;
    const auto parsed = ParseManifestJson(text, &error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_EQ(*parsed, m);
    // Writing the parsed manifest again must give the same text byte for byte, which also catches
    // a change in order or formatting that comparing the structs would miss.
    EXPECT_EQ(packages::ManifestToJson(*parsed), text);
    // A key renamed in both writer and parser would still round-trip, so this looks for the name
    // in the JSON itself.
    EXPECT_EQ(json::parse(text)["bundles"][0]["contentCrc"], 0x12345678u);

    // Lookups are compared by address: they must return a pointer into the manifest's own bundles,
    // not to a copy. Such a pointer lasts no longer than parsed and its vector.
    EXPECT_EQ(parsed->FindBundleOf("Assets/Bundles/code/Table.dll.bytes"), &parsed->bundles[0]);
    EXPECT_EQ(parsed->FindBundleOf("Assets/Bundles/Prefabs/World.prefab.json"), &parsed->bundles[1]);
    // Differs from a real address only in the small t of "table", so matching has to be
    // case-sensitive.
    EXPECT_EQ(parsed->FindBundleOf("Assets/Bundles/code/table.dll.bytes"), nullptr);
    EXPECT_EQ(parsed->FindBundleByFileName("世界_fedcba9876543210.bundle"), &parsed->bundles[1]);
    // This is a bundle name, which must not be found as a file name.
    EXPECT_EQ(parsed->FindBundleByFileName("code_hotfix"), nullptr);
}

// A manifest without bundles is valid as long as the list is written; the table below refuses one
// where the "bundles" key is absent. The call also shows that the error argument may be left out.
TEST(PackageManifestTest, EmptyPackageRoundTrips) {
    PackageManifest m;
    m.packageName = "P";
    m.packageVersion = "v";
    const auto parsed = ParseManifestJson(packages::ManifestToJson(m));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->bundles.empty());
}

// One way to break the sample: what labels the case in a failure, change edits the JSON in place,
// and errorHolds is a piece of text the error must contain.
struct Malformed {
    const char* what;
    std::function<void(json&)> change;
    const char* errorHolds;
};

TEST(PackageManifestTest, EveryMalformedFieldIsRefusedWithItsPlace) {
    // Each entry breaks one rule and leaves the rest valid, so the refusal can be tied to that
    // rule. Limits are tried just past the edge where one is known, such as 65 characters for a
    // package name or 63 for a hash of 64. The "listed twice" cases show that an address must be
    // unique across the whole manifest, not just within its bundle.
    const Malformed cases[] = {
        {"format missing", [](json& j) { j.erase("formatVersion"); }, "formatVersion"},
        {"format 2", [](json& j) { j["formatVersion"] = 2; }, "formatVersion: 2"},
        {"format text", [](json& j) { j["formatVersion"] = "1"; }, "formatVersion"},
        {"format negative", [](json& j) { j["formatVersion"] = -1; }, "formatVersion"},
        {"format fraction", [](json& j) { j["formatVersion"] = 1.5; }, "formatVersion"},
        {"package missing", [](json& j) { j.erase("package"); }, "package"},
        {"package number", [](json& j) { j["package"] = 3; }, "package"},
        {"package path", [](json& j) { j["package"] = "../x"; }, "package"},
        {"package long", [](json& j) { j["package"] = std::string(65, 'p'); }, "package"},
        {"version empty", [](json& j) { j["version"] = ""; }, "version"},
        {"version slash", [](json& j) { j["version"] = "1/2"; }, "version"},
        {"bundles missing", [](json& j) { j.erase("bundles"); }, "bundles"},
        {"bundles object", [](json& j) { j["bundles"] = json::object(); }, "bundles"},
        {"bundle not object", [](json& j) { j["bundles"][1] = 7; }, "bundles[1]"},
        {"bundleName missing", [](json& j) { j["bundles"][0].erase("bundleName"); }, "bundles[0].bundleName"},
        {"bundleName path", [](json& j) { j["bundles"][0]["bundleName"] = "a/b"; }, "bundles[0].bundleName"},
        {"fileName missing", [](json& j) { j["bundles"][1].erase("fileName"); }, "bundles[1].fileName"},
        {"fileName number", [](json& j) { j["bundles"][1]["fileName"] = 1; }, "bundles[1].fileName"},
        {"fileSize negative", [](json& j) { j["bundles"][0]["fileSize"] = -1; }, "bundles[0].fileSize"},
        {"fileSize fraction", [](json& j) { j["bundles"][0]["fileSize"] = 1.5; }, "bundles[0].fileSize"},
        {"fileSize text", [](json& j) { j["bundles"][0]["fileSize"] = "10"; }, "bundles[0].fileSize"},
        {"fileSize huge", [](json& j) { j["bundles"][0]["fileSize"] = 1ull << 41; }, "bundles[0].fileSize"},
        {"fileCrc over 32 bits", [](json& j) { j["bundles"][0]["fileCrc"] = 0x100000000ull; }, "fileCrc"},
        {"fileCrc missing", [](json& j) { j["bundles"][0].erase("fileCrc"); }, "fileCrc"},
        {"contentCrc missing", [](json& j) { j["bundles"][0].erase("contentCrc"); }, "contentCrc"},
        {"contentCrc over 32 bits", [](json& j) { j["bundles"][1]["contentCrc"] = 0x100000000ull; },
         "contentCrc"},
        {"fileHash short", [](json& j) { j["bundles"][0]["fileHash"] = std::string(63, 'a'); }, "fileHash"},
        {"fileHash upper", [](json& j) { j["bundles"][0]["fileHash"] = std::string(64, 'A'); }, "fileHash"},
        {"fileHash not hex", [](json& j) { j["bundles"][0]["fileHash"] = std::string(64, 'g'); }, "fileHash"},
        {"scrambled missing", [](json& j) { j["bundles"][0].erase("scrambled"); }, "scrambled"},
        {"scrambled number", [](json& j) { j["bundles"][0]["scrambled"] = 1; }, "scrambled"},
        {"assets missing", [](json& j) { j["bundles"][0].erase("assets"); }, "bundles[0].assets"},
        {"asset not object", [](json& j) { j["bundles"][0]["assets"][1] = "x"; }, "bundles[0].assets[1]"},
        {"address missing", [](json& j) { j["bundles"][1]["assets"][2].erase("address"); },
         "assets[2].address"},
        {"address empty", [](json& j) { j["bundles"][1]["assets"][0]["address"] = ""; }, "assets[0].address"},
        {"address control", [](json& j) { j["bundles"][1]["assets"][0]["address"] = "A\x1b"; }, "address"},
        {"kind unknown", [](json& j) { j["bundles"][0]["assets"][0]["kind"] = "Texture"; }, "Texture"},
        {"kind number", [](json& j) { j["bundles"][0]["assets"][0]["kind"] = 0; }, "kind"},
        {"bundle name twice", [](json& j) { j["bundles"][1]["bundleName"] = "code_hotfix"; }, "listed twice"},
        {"file name twice", [](json& j) { j["bundles"][1]["fileName"] = j["bundles"][0]["fileName"]; },
         "listed twice"},
        {"address twice in bundle",
         [](json& j) { j["bundles"][0]["assets"][1]["address"] = j["bundles"][0]["assets"][0]["address"]; },
         "listed twice"},
        {"address twice across bundles",
         [](json& j) { j["bundles"][1]["assets"][0]["address"] = j["bundles"][0]["assets"][0]["address"]; },
         "listed twice"},
    };
    const json good = json::parse(packages::ManifestToJson(Sample()));
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case; edits made to good itself would pile up, and later cases
        // could fail for an earlier reason.
        json j = good;
        c.change(j);
        std::string error;
        EXPECT_FALSE(ParseManifestJson(j.dump(), &error).has_value());
        // Only part of the message is compared, so its wording may change while the place, such as
        // bundles[1].fileName, has to remain.
        EXPECT_NE(error.find(c.errorHolds), std::string::npos) << error;
    }
}

TEST(PackageManifestTest, UnsafeFileNamesAreRefusedAndNonAsciiAllowed) {
    const json good = json::parse(packages::ManifestToJson(Sample()));
    // The name with a zero byte is given its length of 3, since a string made from the bare
    // literal would end after "a". The two long names fix the limit: 255 characters pass, 256 do
    // not.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"../x", false},
        {"/etc/x", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\x01z", false},
        {"..", false},
        {".", false},
        {std::string(256, 'n'), false},
        {std::string(255, 'n'), true},
        {"ресурсы_0123456789abcdef.bundle", true},
    };
    for (const auto& c : cases) {
        // PrintToString escapes control bytes, which keeps such names readable in the failure
        // output.
        SCOPED_TRACE(testing::PrintToString(c.name));
        json j = good;
        j["bundles"][0]["fileName"] = c.name;
        std::string error;
        const auto parsed = ParseManifestJson(j.dump(), &error);
        EXPECT_EQ(parsed.has_value(), c.accepted) << error;
        if (parsed) {
            // An accepted name must come back exactly as given, with no trimming or rewriting.
            EXPECT_EQ(parsed->bundles[0].fileName, c.name);
        }
    }
}

TEST(PackageManifestTest, TextThatIsNoManifest) {
    // "[]", "null" and the quoted x are valid JSON but not objects, while the last text has a
    // stray character after a complete object.
    for (const std::string text : {"", "[]", "null", "{", "\"x\"", "{\"formatVersion\":1}x"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(ParseManifestJson(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // Blank text would be refused as JSON anyway, so the word "larger" in the error is what proves
    // that the size limit, passed here by one byte, was the reason.
    EXPECT_FALSE(ParseManifestJson(std::string(packages::kMaxManifestBytes + 1, ' '), &error).has_value());
    EXPECT_NE(error.find("larger"), std::string::npos);
}

TEST(PackageManifestTest, FileNamesAndVersionFile) {
    EXPECT_EQ(packages::VersionFileName("DefaultPackage"), "DefaultPackage.version");
    EXPECT_EQ(packages::ManifestFileName("DefaultPackage", "1.0.0"), "DefaultPackage_1.0.0.manifest");

    // An optional without a value means the text must be refused. Spaces and line ends around the
    // version are dropped, as is a leading byte order mark: mark, space, "1.0.0", "\r\n" gives
    // "1.0.0". A line break inside the version is an error, as are slashes, 65 characters, or
    // nothing left after trimming.
    const struct {
        std::string text;
        std::optional<std::string> version;
    } cases[] = {
        {"1.0.0", "1.0.0"},
        {"1.0.0\n", "1.0.0"},
        {"1.0.0 \r\n\n", "1.0.0"},
        {"\xEF\xBB\xBF 1.0.0\r\n", "1.0.0"},
        {"\xEF\xBB\xBF", std::nullopt},
        {"2027-01-01-版本", "2027-01-01-版本"},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"1.0\n2.0", std::nullopt},
        {"../1", std::nullopt},
        {"a/b", std::nullopt},
        {std::string(65, '1'), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        std::string error;
        EXPECT_EQ(packages::ParseVersionFile(c.text, &error), c.version);
        // A refusal has to explain itself; for accepted text the error is not examined.
        if (!c.version) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(PackageManifestTest, KindNamesBothWays) {
    // A new kind has to be added to this list by hand, or its name goes untested.
    for (const AssetKind kind : {AssetKind::TextAsset, AssetKind::ObjectTemplate, AssetKind::DataAsset,
                                 AssetKind::ShaderVariantCollection}) {
        EXPECT_EQ(packages::AssetKindFromName(packages::AssetKindName(kind)), kind);
        EXPECT_TRUE(packages::IsKnownAssetKind(static_cast<std::uint32_t>(kind)));
    }
    // Names match case-sensitively, and a number outside the known kinds gives an empty name
    // instead of an exception.
    EXPECT_FALSE(packages::AssetKindFromName("textasset").has_value());
    EXPECT_FALSE(packages::IsKnownAssetKind(4));
    EXPECT_TRUE(packages::AssetKindName(static_cast<AssetKind>(9)).empty());
}

}  // namespace
