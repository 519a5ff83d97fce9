/*
 * Builds packages from a small source tree, reads the results back and checks that bad input
 * leaves no release behind. The fixture keeps package.json as a JSON value; a test edits that
 * value, Options writes it to disk, and BuildPackage turns it into bundles, a signed manifest and
 * a version file. VerifyPackage then checks the output folder from the version file onwards. Other
 * tests cover the shipped source, a full disk, two builds at once and damaged output.
 */
#include "platform/packages/PackageBuilder.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine/Behaviour.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/PackageManifest.h"
#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using packages::AssetKind;
using packages::BuildPackage;
using packages::PackageBuildOptions;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // Writes by pointer and length, so NUL bytes inside the content reach the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Holds a key pair and a source tree with two bundles: a scrambled one with code and a plain one
// with a template and shader variants. Non-ASCII names in the second take UTF-8 through file
// names, addresses and the manifest.
class PackageBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(packages::GenerateSigningKeys(keys));
        // The literal is split after "\x7f" because a hex escape takes in all hex digits that
        // follow, and E is one. The length of 7 (one byte, three letters, three escapes) keeps the
        // NUL, at which a plain literal would end.
        WriteFile(source() / "code/Hotfix.dll.bytes", std::string("\x7f"
                                                                  "ELF\0\1\2",
                                                                  7) +
                                                          std::string(5000, 'h'));
        WriteFile(source() / "资源/世界.prefab.json", R"({"name": "世界", "components": []})");
        WriteFile(source() / "sv/All.shadervariants.json", R"({"variants": []})");
        package = {
            {"packageName", "DefaultPackage"},
            {"version", "1.0.0"},
            {"bundles",
             {{{"name", "code_hotfix"},
               {"scrambled", true},
               {"assets",
                {{{"address", "Assets/Bundles/code/Hotfix.dll.bytes"},
                  {"file", "code/Hotfix.dll.bytes"},
                  {"kind", "TextAsset"}}}}},
              {{"name", "世界"},
               {"assets",
                {{{"address", "Assets/Bundles/Prefabs/世界.prefab.json"}, {"file", "资源/世界.prefab.json"}},
                 {{"address", "Assets/Bundles/ShaderVariants/All"},
                  {"file", "sv/All.shadervariants.json"}}}}}}}};
    }

    fs::path source() const { return temp.path() / "src"; }
    fs::path out() const { return temp.path() / "out"; }

    PackageBuildOptions Options() {
        // package.json is written on each call, so a change to package has no effect on a build
        // until Options is called again. The call also replaces whatever a test wrote to that file
        // by hand.
        WriteFile(source() / "package.json", package.dump());
        PackageBuildOptions options;
        options.sourceFolder = source();
        options.outputFolder = out();
        options.secretKey = keys.secretKey;
        return options;
    }

    // Builds, expects a failure and returns its message. It also expects no version file in out(),
    // so a test that has already built there must clear the folder first.
    std::string Error(const PackageBuildOptions& options) {
        const auto result = BuildPackage(options);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(fs::exists(out() / "DefaultPackage.version"));
        return result.error;
    }

    lunvar::test::TempDir temp;
    packages::SigningKeys keys;
    // The content of package.json in editable form. Bundle 0 is the scrambled code and bundle 1
    // the plain one; many tests address them by these indexes.
    json package;
};

TEST_F(PackageBuilderTest, BuildsBundlesManifestVersionAndListThatVerify) {
    PackageBuildOptions options = Options();
    // The list goes into a folder that does not exist yet, so the build has to create it.
    options.builtinFileListPath = temp.path() / "builtin/BuildinFileManifest.json";
    const auto result = BuildPackage(options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.packageName, "DefaultPackage");
    EXPECT_EQ(result.packageVersion, "1.0.0");
    EXPECT_EQ(result.versionFile, out() / "DefaultPackage.version");
    EXPECT_EQ(result.manifestFile, out() / "DefaultPackage_1.0.0.manifest");
    EXPECT_EQ(ReadFile(result.versionFile), "1.0.0\n");

    std::string error;
    // Reading goes through the signature check with the public key, as a client would do it, and
    // not straight to the JSON.
    const auto manifest = packages::ReadSignedManifest(ReadFile(result.manifestFile), keys.publicKey,
                                                       "DefaultPackage", "1.0.0", &error);
    ASSERT_TRUE(manifest.has_value()) << error;
    ASSERT_EQ(manifest->bundles.size(), 2u);
    ASSERT_EQ(result.bundleFiles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const packages::BundleRecord& b = manifest->bundles[i];
        SCOPED_TRACE(b.bundleName);
        EXPECT_EQ(result.bundleFiles[i], out() / b.fileName);
        std::string stored = ReadFile(out() / b.fileName);
        // The first 16 hex digits of the hash are part of the file name, so changed content gets a
        // new name and cannot be mistaken for an older file in a cache.
        EXPECT_EQ(b.fileName, b.bundleName + "_" + b.fileHash.substr(0, 16) + ".bundle");
        EXPECT_EQ(stored.size(), b.fileSize);
        // fileCrc and fileHash cover the bytes as stored, after scrambling, so a download can be
        // checked without undoing it. contentCrc below covers the container itself.
        EXPECT_EQ(packages::Crc32(stored), b.fileCrc);
        EXPECT_EQ(packages::ToHex(packages::Sha256::Of(stored)), b.fileHash);
        // Scrambled files do not show the container's magic; unscrambled they match contentCrc.
        EXPECT_EQ(stored.starts_with("LVBUNDLE"), !b.scrambled);
        if (b.scrambled) {
            // Scrambling is its own inverse: the same call on stored bytes gives the container
            // back, in place.
            packages::ScrambleBytes(std::span(reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()));
        }
        EXPECT_EQ(packages::Crc32(stored), b.contentCrc);
        // Reads as "the two checksums are equal exactly when the bundle is not scrambled". For
        // bundle 0 they differ, so false is compared with true; for bundle 1 they match, so true
        // is compared with false.
        EXPECT_NE(b.contentCrc == b.fileCrc, b.scrambled);
    }
    EXPECT_TRUE(manifest->bundles[0].scrambled);
    EXPECT_FALSE(manifest->bundles[1].scrambled);
    // Neither asset of this bundle states a kind in package.json, so both kinds here were taken
    // from the file names.
    const std::vector<packages::AssetRecord> assets{
        {"Assets/Bundles/Prefabs/世界.prefab.json", AssetKind::ObjectTemplate},
        {"Assets/Bundles/ShaderVariants/All", AssetKind::ShaderVariantCollection}};
    EXPECT_EQ(manifest->bundles[1].assets, assets);

    // The entry bytes are the source file's.
    std::string stored = ReadFile(result.bundleFiles[0]);
    // Bundle 0 is scrambled, so BundleReader could not open the stored bytes as they are.
    packages::ScrambleBytes(std::span(reinterpret_cast<std::uint8_t*>(stored.data()), stored.size()));
    packages::MemoryByteSource memory(stored);
    const auto reader = packages::BundleReader::Open(memory, 1024);
    ASSERT_TRUE(reader.has_value());
    const auto bytes = reader->ReadEntry(memory, reader->entries().at(0));
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), ReadFile(source() / "code/Hotfix.dll.bytes"));

    const json list = json::parse(ReadFile(options.builtinFileListPath));
    EXPECT_EQ(list, json({{"BuildinFiles",
                           {"DefaultPackage.version", "DefaultPackage_1.0.0.manifest",
                            manifest->bundles[0].fileName, manifest->bundles[1].fileName}}}));

    const auto verified = packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage");
    EXPECT_TRUE(verified.ok) << verified.error;
    EXPECT_EQ(verified.bundleCount, 2u);
    EXPECT_EQ(verified.packageVersion, "1.0.0");

    // The same source builds the same files.
    const auto again = BuildPackage(options);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.bundleFiles, result.bundleFiles);
}

TEST_F(PackageBuilderTest, ShippedSampleSourceBuilds) {
    PackageBuildOptions options;
    options.sourceFolder = LUNVAR_STAGED_PACKAGE_SOURCE;
    options.outputFolder = out();
    options.secretKey = keys.secretKey;
    const auto result = BuildPackage(options);
    ASSERT_TRUE(result.ok) << result.error;
    std::string error;
    const auto manifest = packages::ReadSignedManifest(ReadFile(result.manifestFile), keys.publicKey,
                                                       "DefaultPackage", result.packageVersion, &error);
    ASSERT_TRUE(manifest.has_value()) << error;
    const auto* world = manifest->FindBundleOf("Assets/Bundles/Prefabs/World.prefab");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->assets[0].kind, AssetKind::ObjectTemplate);
    // Code bundles must be marked as scrambled and carry their code as plain bytes under these
    // exact addresses.
    for (const char* address :
         {"Assets/Bundles/code/Table.dll.bytes", "Assets/Bundles/code/Model.dll.bytes",
          "Assets/Bundles/code/Hotfix.dll.bytes", "Assets/Bundles/code_aot/Base.dll.bytes"}) {
        SCOPED_TRACE(address);
        const auto* code = manifest->FindBundleOf(address);
        ASSERT_NE(code, nullptr);
        EXPECT_TRUE(code->scrambled);
        EXPECT_EQ(code->assets[0].kind, AssetKind::TextAsset);
    }
    EXPECT_TRUE(packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage").ok);
}

// The shipped template, read back from its built bundle, is a scene object tree the engine instantiates.
// Its component comes from downloaded code; a stand-in of that name takes its place here.
class ShippedTemplateTest : public lunvar::test::EngineTest {};

// Empty on purpose: the test only needs a component type that can be registered under the name the
// template uses.
class WorldEntryStandIn : public engine::Behaviour {};

TEST_F(ShippedTemplateTest, WorldTemplateInstantiates) {
    // The world carries the fog of war, whose types the client registers at start.
    RegisterFogOfWarModule();
    engine::CodeModule hotfix("Hotfix");
    hotfix.AddComponent<WorldEntryStandIn>("Hotfix.WorldEntry");
    engine::TypeRegistry::Register(std::move(hotfix));
    packages::SigningKeys keys;
    ASSERT_TRUE(packages::GenerateSigningKeys(keys));
    PackageBuildOptions options;
    options.sourceFolder = LUNVAR_STAGED_PACKAGE_SOURCE;
    options.outputFolder = temp.path() / "out";
    options.secretKey = keys.secretKey;
    const auto result = BuildPackage(options);
    ASSERT_TRUE(result.ok) << result.error;
    const auto manifest = packages::ReadSignedManifest(ReadFile(result.manifestFile), keys.publicKey,
                                                       "DefaultPackage", result.packageVersion);
    ASSERT_TRUE(manifest.has_value());
    const std::string address = "Assets/Bundles/Prefabs/World.prefab";
    const packages::BundleRecord* world = manifest->FindBundleOf(address);
    ASSERT_NE(world, nullptr);
    const std::string stored = ReadFile(options.outputFolder / world->fileName);
    // The stored bytes are read without unscrambling, which works only as long as the bundle with
    // the world is not marked as scrambled.
    packages::MemoryByteSource memory(stored);
    const auto reader = packages::BundleReader::Open(memory, 1024);
    ASSERT_TRUE(reader.has_value());
    const auto bytes = reader->ReadEntry(memory, *reader->Find(address));
    ASSERT_TRUE(bytes.has_value());
    const engine::ObjectTemplate worldTemplate(
        nlohmann::ordered_json::parse(std::string(bytes->begin(), bytes->end())));
    engine::SceneObject* made = engine::SceneObject::Instantiate(worldTemplate);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "World");
    EXPECT_NE(made->GetComponent<WorldEntryStandIn>(), nullptr);
    // ASSERT, because the two lines below index into the children and would go past the end if
    // there were fewer.
    ASSERT_EQ(made->transform().childCount(), 2);
    EXPECT_EQ(made->transform().GetChild(0)->sceneObject().name(), "Ground");
    EXPECT_EQ(made->transform().GetChild(1)->sceneObject().name(), "FogWorld");
}

TEST_F(PackageBuilderTest, KindFollowsTheFileNameUnlessGiven) {
    const struct {
        const char* file;
        // null means that package.json gets no kind at all, so that the file name decides.
        json kind;
        AssetKind expected;
    } cases[] = {
        {"a.bytes", nullptr, AssetKind::TextAsset},
        {"a.txt", nullptr, AssetKind::TextAsset},
        {"a.json", nullptr, AssetKind::TextAsset},
        {"a.template.json", nullptr, AssetKind::ObjectTemplate},
        {"a.prefab.json", nullptr, AssetKind::ObjectTemplate},
        {"a.shadervariants.json", nullptr, AssetKind::ShaderVariantCollection},
        {"a.PREFAB.JSON", nullptr, AssetKind::TextAsset},
        {"a.json", "DataAsset", AssetKind::DataAsset},
        {"a.prefab.json", "TextAsset", AssetKind::TextAsset},
    };
    // A name such as a.prefab.json also ends in .json, so the longer endings have to win over the
    // short one. Case matters: a.PREFAB.JSON falls back to TextAsset. A stated kind beats the name
    // in both directions, as the last two cases show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty JSON object is the smallest content that suits each kind here, since a template
        // has to hold a JSON object.
        WriteFile(source() / c.file, "{}");
        json asset = {{"address", "A"}, {"file", c.file}};
        if (!c.kind.is_null()) asset["kind"] = c.kind;
        package["bundles"] = {{{"name", "b"}, {"assets", {asset}}}};
        // All rounds build the same version into one folder, so each build has to replace the
        // manifest of the round before, or the kind read below would be an old one.
        const auto result = BuildPackage(Options());
        ASSERT_TRUE(result.ok) << result.error;
        const auto manifest = packages::ReadSignedManifest(ReadFile(result.manifestFile), keys.publicKey,
                                                           "DefaultPackage", "1.0.0");
        ASSERT_TRUE(manifest.has_value());
        EXPECT_EQ(manifest->bundles[0].assets[0].kind, c.expected);
    }
}

TEST_F(PackageBuilderTest, AssetFilesMustStayInsideTheSourceFolder) {
    // This file really exists, so the cases that point at it are refused for their path and not
    // because nothing is there.
    WriteFile(temp.path() / "secret.txt", "outside");
    fs::create_symlink(temp.path() / "secret.txt", source() / "link-out.bytes");
    // Makes "up/secret.txt" a path with nothing suspicious in its text; it leaves the folder only
    // once the link is resolved. Checking the spelling alone would let it through.
    fs::create_directory_symlink(temp.path(), source() / "up");
    WriteFile(source() / "inside.bytes", "in");
    fs::create_symlink(source() / "inside.bytes", source() / "link-in.bytes");
    // The cases fail at three stages: first the text of the path, then whether it names an
    // existing regular file, last where it leads once links are resolved. Even "./code/..." and
    // "code//..." are refused, though they would reach a file inside the folder. The NUL case
    // needs its length of 6 to keep the byte.
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {"../secret.txt", "not a plain relative path"},
        {"code/../../secret.txt", "not a plain relative path"},
        {"..", "not a plain relative path"},
        {(temp.path() / "secret.txt").string(), "not a plain relative path"},
        {"/etc/passwd", "not a plain relative path"},
        {"code\\Hotfix.dll.bytes", "not a plain relative path"},
        {"./code/Hotfix.dll.bytes", "not a plain relative path"},
        {"code//Hotfix.dll.bytes", "not a plain relative path"},
        {"code/", "not a plain relative path"},
        {"", "not a plain relative path"},
        {std::string("code\0x", 6), "not a plain relative path"},
        {"code/\nHotfix", "not a plain relative path"},
        {"missing.bytes", "does not exist"},
        {"code", "is not a file"},
        {"link-out.bytes", "leaves the source folder"},
        {"up/secret.txt", "leaves the source folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        package["bundles"][1]["assets"][0]["file"] = c.file;
        const PackageBuildOptions options = Options();
        const std::string error = Error(options);
        // The message must lead to the entry at fault by its index, since a source can list many
        // files.
        EXPECT_NE(error.find("bundles[1].assets[0].file: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Stronger than the check in Error: not even the output folder may have been made, so
        // paths are examined before the first write.
        EXPECT_FALSE(fs::exists(out()));
    }
    // A link that stays inside is followed.
    package["bundles"][1]["assets"][0]["file"] = "link-in.bytes";
    package["bundles"][1]["assets"][0]["kind"] = "TextAsset";
    EXPECT_TRUE(BuildPackage(Options()).ok);
}

TEST_F(PackageBuilderTest, MalformedSourcesAreRefusedBeforeAnythingIsWritten) {
    // Each case spoils one thing in a source that is otherwise good and names a piece of the
    // expected message. The bundle name of 232 letters is one too long: with "_", 16 hash digits
    // and ".bundle" the file name would have 232 + 1 + 16 + 7 = 256 bytes, and 255 is the usual
    // limit.
    const struct {
        const char* what;
        std::function<void(json&)> change;
        const char* error;
    } cases[] = {
        {"name missing", [](json& p) { p.erase("packageName"); }, "packageName"},
        {"name path", [](json& p) { p["packageName"] = "../P"; }, "packageName"},
        {"name long", [](json& p) { p["packageName"] = std::string(65, 'P'); }, "packageName"},
        {"version missing", [](json& p) { p.erase("version"); }, "version: missing"},
        {"version slash", [](json& p) { p["version"] = "1/0"; }, "version \"1/0\" is not valid"},
        {"bundles missing", [](json& p) { p.erase("bundles"); }, "bundles: missing"},
        {"bundle not object", [](json& p) { p["bundles"][0] = 1; }, "bundles[0]: not an object"},
        {"bundle name missing", [](json& p) { p["bundles"][0].erase("name"); }, "bundles[0].name"},
        {"bundle name path", [](json& p) { p["bundles"][0]["name"] = "a/b"; }, "bundles[0].name"},
        {"bundle name dots", [](json& p) { p["bundles"][0]["name"] = ".."; }, "bundles[0].name"},
        {"bundle name long", [](json& p) { p["bundles"][0]["name"] = std::string(232, 'n'); },
         "bundles[0].name"},
        {"bundle name twice", [](json& p) { p["bundles"][1]["name"] = "code_hotfix"; }, "listed twice"},
        {"scrambled text", [](json& p) { p["bundles"][0]["scrambled"] = "yes"; }, "scrambled"},
        {"assets missing", [](json& p) { p["bundles"][1].erase("assets"); }, "bundles[1].assets"},
        {"address missing", [](json& p) { p["bundles"][1]["assets"][1].erase("address"); },
         "assets[1].address"},
        {"address control", [](json& p) { p["bundles"][1]["assets"][1]["address"] = "A\x1b[2J"; }, "address"},
        {"address twice",
         [](json& p) { p["bundles"][1]["assets"][1]["address"] = "Assets/Bundles/code/Hotfix.dll.bytes"; },
         "listed twice"},
        {"file missing", [](json& p) { p["bundles"][0]["assets"][0].erase("file"); }, "assets[0].file"},
        {"kind unknown", [](json& p) { p["bundles"][0]["assets"][0]["kind"] = "Texture2D"; }, "kind"},
        {"template not JSON", [](json& p) { p["bundles"][0]["assets"][0]["kind"] = "ObjectTemplate"; },
         "must hold a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy is put back at the end of the round, so faults do not add up and each message
        // belongs to its own case.
        const json saved = package;
        c.change(package);
        const std::string error = Error(Options());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(out()));
        package = saved;
    }
    // Cut off in the middle of a value. The options are filled in by hand below because Options()
    // would overwrite this file with the good one.
    WriteFile(source() / "package.json", "{\"packageName\": ");
    PackageBuildOptions options;
    options.sourceFolder = source();
    options.outputFolder = out();
    options.secretKey = keys.secretKey;
    EXPECT_EQ(Error(options), "package.json: not a JSON object");
    options.sourceFolder = temp.path() / "nowhere";
    EXPECT_NE(Error(options).find("does not exist"), std::string::npos);

    // An output folder that cannot be made: a file stands in its way.
    options = Options();
    WriteFile(temp.path() / "blocked", "file");
    options.outputFolder = temp.path() / "blocked" / "out";
    EXPECT_NE(Error(options).find("cannot create"), std::string::npos);
}

TEST_F(PackageBuilderTest, VersionOverrideAndKeyCheck) {
    PackageBuildOptions options = Options();
    options.packageVersion = "2027.1-测试";
    const auto result = BuildPackage(options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.manifestFile.filename(), "DefaultPackage_2027.1-测试.manifest");
    EXPECT_EQ(packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage").packageVersion, "2027.1-测试");

    // Error expects no version file, and the build above has left one.
    fs::remove_all(out());
    options.packageVersion = "../2";
    EXPECT_NE(Error(options).find("not valid"), std::string::npos);

    // An empty override means that the version from package.json applies again, so the bad version
    // cannot be what fails next.
    options.packageVersion.clear();
    // Overwrites every byte of the key in this copy of the options; the fixture's own pair stays
    // intact. The build must notice before it writes, or it would release a manifest that no
    // client accepts.
    options.secretKey.fill(0x11);
    EXPECT_EQ(Error(options), "the secret key is not a signing key");
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(PackageBuilderTest, FullDiskLeavesNoVersionAndNoPartialFile) {
    // The code file grows to 65536 bytes, four times the limit of 16384 set below, so its bundle
    // cannot be written in full.
    WriteFile(source() / "code/Hotfix.dll.bytes", std::string(64 * 1024, 'x'));
    // package.json is written here, before the limit applies, so only the build itself runs short
    // of space.
    const PackageBuildOptions options = Options();
    packages::PackageBuildResult result;
    {
        const lunvar::test::FileSizeLimit limit(16 * 1024);
        result = BuildPackage(options);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot write"), std::string::npos) << result.error;
    // The result must not name files that are no longer there, so the lists stay empty after a
    // failure.
    EXPECT_TRUE(result.bundleFiles.empty());
    EXPECT_TRUE(result.versionFile.empty());
    // The output folder itself may remain, but each entry in it is reported by path, whether it is
    // a finished bundle or a temporary file.
    for (const auto& item : fs::directory_iterator(out())) ADD_FAILURE() << "left behind: " << item.path();
    // With room again the same build succeeds.
    EXPECT_TRUE(BuildPackage(options).ok);
    EXPECT_TRUE(packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage").ok);
}

TEST_F(PackageBuilderTest, TwoBuildsIntoOneFolderAtOnceBothVerify) {
    // Called once, before the second thread starts, because it writes package.json. From then on
    // both builds only read the source and the options.
    const PackageBuildOptions options = Options();
    packages::PackageBuildResult first;
    packages::PackageBuildResult second;
    std::thread other([&] { second = BuildPackage(options); });
    first = BuildPackage(options);
    // The join must come before second is read; until then the other thread may still be writing
    // to it.
    other.join();
    EXPECT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(second.ok) << second.error;
    EXPECT_TRUE(packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage").ok);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(out())) ++files;
    // One version file, one manifest and two bundles. The two builds share these names, and a
    // fifth file would be a temporary one left behind.
    EXPECT_EQ(files, 4u);
}

// Damages a good package in one way at a time and expects VerifyPackage to name the fault. A new
// build repairs the folder between cases.
TEST_F(PackageBuilderTest, VerifyFindsEveryFault) {
    const auto built = BuildPackage(Options());
    ASSERT_TRUE(built.ok) << built.error;
    const fs::path scrambledBundle = built.bundleFiles[0];
    const fs::path plainBundle = built.bundleFiles[1];
    // Kept so that the cases can write altered copies from the intact bytes, whatever the file
    // holds by then.
    const std::string original = ReadFile(scrambledBundle);
    const std::string plain = ReadFile(plainBundle);
    // The "9.9" case is a well-formed version whose manifest does not exist, so it fails on
    // reading. "../1" must be refused as a version, before it becomes part of a path. The flipped
    // byte keeps the length, so the size check passes and the checksum has to catch it.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* error;
    } cases[] = {
        {"flipped byte", [&] { WriteFile(scrambledBundle, std::string(original).replace(100, 1, "?")); },
         "CRC-32 differs"},
        {"cut short", [&] { WriteFile(scrambledBundle, original.substr(1)); }, "size differs"},
        {"longer", [&] { WriteFile(scrambledBundle, original + "x"); }, "size differs"},
        {"missing", [&] { fs::remove(scrambledBundle); }, "cannot be read"},
        {"no version", [&] { fs::remove(built.versionFile); }, "cannot read"},
        {"other version", [&] { WriteFile(built.versionFile, "9.9\n"); }, "cannot read"},
        {"bad version", [&] { WriteFile(built.versionFile, "../1\n"); }, "version file"},
        {"manifest edited",
         [&] {
             std::string m = ReadFile(built.manifestFile);
             // Moves one space, so the text keeps its 17 characters and the JSON its meaning. Only
             // the signature can tell the difference, as it covers the exact bytes.
             m.replace(m.find("\"scrambled\": true"), 17, "\"scrambled\":true ");
             WriteFile(built.manifestFile, m);
         },
         "manifest signature does not verify"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const auto result = packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage");
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // The rebuild has to replace a damaged bundle even though a file of the right name is
        // already there; if it trusted the name, the later cases and the check after the loop
        // would fail.
        ASSERT_TRUE(BuildPackage(Options()).ok);
    }
    EXPECT_TRUE(packages::VerifyPackage(out(), keys.publicKey, "DefaultPackage").ok);
    packages::SigningKeys other;
    ASSERT_TRUE(packages::GenerateSigningKeys(other));
    // The package is intact again at this point, so the key alone causes the refusal.
    EXPECT_EQ(packages::VerifyPackage(out(), other.publicKey, "DefaultPackage").error,
              "manifest signature does not verify");
    EXPECT_FALSE(packages::VerifyPackage(out(), keys.publicKey, "../DefaultPackage").ok);
    // Read with another scramble key, the stored bytes pass but the container does not.
    const auto wrongKey = packages::VerifyPackage(
        out(), keys.publicKey, "DefaultPackage", static_cast<std::uint8_t>(packages::kBundleScrambleKey ^ 1));
    // The key in the call differs from the real one in its lowest bit. Size, CRC-32 and hash are
    // taken over the stored bytes and still match, so contentCrc is the check that notices.
    EXPECT_NE(wrongKey.error.find("content CRC differs"), std::string::npos) << wrongKey.error;
}

}  // namespace
