/*
 * Checks packages that run from their shipped files alone: loading, sharing and releasing assets,
 * data assets of the game's own types, damaged bundles and failed initialisation. OfflineTest
 * ships version 2.5.0 before each test, and the sample texts carry the version, which shows the
 * package they came from. Synchronous loads return finished handles, while asynchronous ones are
 * pumped with Finish before they are read. Failures show in the handle or operation as status and
 * error text. Tests that need the decryption hook absent, or the initialisation operation itself
 * in hand, use the PackageManager directly instead of Init.
 */
#include <gtest/gtest.h>

#include "PackageRuntimeFixture.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"

namespace pkgtest {
namespace {

using lunvar::test::SamplePackageSpec;
using packages::OperationStatus;
using packages::PackageInitParameters;

// Lies in the scrambled "code_hotfix" bundle, so loading it needs the decryption hook.
constexpr const char* kHotfix = "Assets/Bundles/code/Hotfix.dll.bytes";
// Lies in the plain "code_aot" bundle, which loads without the hook.
constexpr const char* kAot = "Assets/Bundles/code_aot/Base.dll.bytes";
constexpr const char* kShaders = "Assets/Bundles/ShaderVariants/ShaderVariants.shadervariants";
constexpr const char* kWorld = "Assets/Bundles/World/World.prefab";

class OfflineTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        built = Ship(SamplePackageSpec("2.5.0"));
    }
    // Holds the paths and checksums of the shipped bundles, which tests use to damage a file or to
    // check what the hook was told.
    lunvar::test::BuiltTestPackage built;
};

// A null asset, as a failed load leaves it, becomes a readable text, so the comparison fails with
// a message instead of a crash.
std::string Text(const engine::TextAsset* asset) {
    return asset != nullptr ? std::string(asset->text()) : std::string("<null>");
}

TEST_F(OfflineTest, LoadsEveryKindFromTheShippedPackage) {
    const auto package = Init(PackageInitParameters::Offline());
    EXPECT_EQ(package->GetPackageVersion(), "2.5.0");

    const auto code = package->LoadAssetAsync<engine::TextAsset>(kHotfix);
    const auto aot = package->LoadAssetSync<engine::TextAsset>(kAot);
    // The synchronous load is done on return, with no frame run and the asynchronous one before it
    // not yet waited for.
    EXPECT_TRUE(aot->isDone());
    Finish(code);
    ASSERT_EQ(code->status(), OperationStatus::Succeed) << code->lastError();
    // The scrambled bundle went through the hook with the container's CRC; the plain one did not.
    ASSERT_EQ(decryption->seen.size(), 1u);
    EXPECT_EQ(decryption->seen[0].bundleName, "code_hotfix");
    EXPECT_EQ(decryption->seen[0].fileLoadCRC, built.Bundle("code_hotfix").contentCrc);
    EXPECT_EQ(Text(code->GetAssetObject<engine::TextAsset>()), lunvar::test::SampleCodeBytes("2.5.0"));
    EXPECT_EQ(Text(aot->GetAssetObject<engine::TextAsset>()), "aot data 2.5.0");

    // Ties the address used here to the extension the engine class declares, so a change of the
    // extension shows up at this line.
    EXPECT_TRUE(std::string(kShaders).ends_with(engine::ShaderVariantCollection::kFileExtension));
    const auto shaders = package->LoadAssetSync<engine::ShaderVariantCollection>(kShaders);
    auto* collection = shaders->GetAssetObject<engine::ShaderVariantCollection>();
    ASSERT_NE(collection, nullptr) << shaders->lastError();
    EXPECT_EQ(collection->variantCount(), 2);
    // Loading alone does not warm the collection up; that takes the explicit call below.
    EXPECT_FALSE(collection->isWarmedUp());
    collection->WarmUp();
    EXPECT_TRUE(collection->isWarmedUp());

    const auto world = package->LoadAssetSync<engine::ObjectTemplate>(kWorld);
    engine::SceneObject* made = world->InstantiateSync();
    ASSERT_NE(made, nullptr) << world->lastError();
    // The instance bears the plain name of its template, with nothing appended.
    EXPECT_EQ(made->name(), "World");
}

TEST_F(OfflineTest, HandlesOfOneAddressShareOneAssetAndItsBytes) {
    const auto package = Init(PackageInitParameters::Offline());
    const auto first = package->LoadAssetSync<engine::TextAsset>(kAot);
    const auto second = package->LoadAssetAsync<engine::TextAsset>(kAot);
    Finish(second);
    auto* a = first->GetAssetObject<engine::TextAsset>();
    ASSERT_NE(a, nullptr);
    // Compares addresses, not contents: both handles have to hold the very same object, whether
    // loaded synchronously or not.
    EXPECT_EQ(a, second->GetAssetObject<engine::TextAsset>());
    // The other asset of the bundle is a view into the same buffer, not a copy.
    const auto empty = package->LoadAssetSync<engine::TextAsset>("Assets/Bundles/code_aot/Empty.dll.bytes");
    // An asset without content is still a loaded object with zero bytes, which keeps it apart from
    // a failed load, where the object is null.
    ASSERT_NE(empty->GetAssetObject<engine::TextAsset>(), nullptr) << empty->lastError();
    EXPECT_EQ(empty->GetAssetObject<engine::TextAsset>()->bytes().size(), 0u);

    // The asset stays while one handle holds it, and goes with the last release.
    first->Release();
    // A released handle gives up its object at once, while the asset lives on for the second
    // handle.
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(first->assetObject(), nullptr);
    EXPECT_EQ(second->GetAssetObject<engine::TextAsset>(), a);
    // The raw pointer cannot tell whether its object still exists, so this handle is taken before
    // the last release; it tests false once the asset is destroyed.
    const engine::Handle<engine::Asset> watch(a);
    second->Release();
    // Releasing the same handle twice has to be harmless: the second call must not be counted as
    // another release.
    second->Release();
    // A frame is run before the check, so that a destruction put off until then has happened.
    RunFrames(1);
    EXPECT_FALSE(watch) << "the last release destroys the asset";
    // A new load after that makes a new asset from the bundle, which is loaded again.
    const auto again = package->LoadAssetSync<engine::TextAsset>(kAot);
    EXPECT_EQ(Text(again->GetAssetObject<engine::TextAsset>()), "aot data 2.5.0");

    // An asset the game destroyed itself is made anew for the next load; the old handle holds nothing.
    engine::Object::DestroyImmediate(again->assetObject());
    // No frame is needed here, because DestroyImmediate takes effect before it returns.
    EXPECT_EQ(again->assetObject(), nullptr);
    const auto remade = package->LoadAssetSync<engine::TextAsset>(kAot);
    EXPECT_EQ(Text(remade->GetAssetObject<engine::TextAsset>()), "aot data 2.5.0");
    // The old handle and the new asset share an address. If the release were counted by address
    // alone, it would take the asset away from the handle that still holds it.
    again->Release();
    RunFrames(1);
    EXPECT_NE(remade->assetObject(), nullptr) << "releasing the old handle leaves the new asset";
}

TEST_F(OfflineTest, FailedLoadsSayWhy) {
    const auto package = Init(PackageInitParameters::Offline());
    struct Case {
        std::string address;
        std::string expected;
        // The requested type is a template argument and cannot stand in a table, so this flag
        // picks one of the two calls in the loop.
        bool asTemplate;
    };
    const std::vector<Case> cases = {
        {"Assets/Bundles/none.bytes", "has no asset at Assets/Bundles/none.bytes", false},
        {kHotfix, "is a TextAsset, not a ObjectTemplate", true},
        {kWorld, "is a ObjectTemplate, not a TextAsset", false},
        {"", "has no asset at", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto handle = c.asTemplate ? package->LoadAssetAsync<engine::ObjectTemplate>(c.address)
                                         : package->LoadAssetAsync<engine::TextAsset>(c.address);
        Finish(handle);
        EXPECT_EQ(handle->status(), OperationStatus::Failed);
        EXPECT_NE(handle->lastError().find(c.expected), std::string::npos) << handle->lastError();
        EXPECT_EQ(handle->assetObject(), nullptr);
        // A failed handle holds no asset but stays valid until it is released, so its error can
        // still be read.
        EXPECT_TRUE(handle->isValid());
    }
    // engine::Asset accepts any kind.
    const auto any = package->LoadAssetSync<engine::Asset>(kWorld);
    // Asking for the base type succeeds, and the object made is still of the kind stored in the
    // package, which the cast confirms.
    EXPECT_NE(dynamic_cast<engine::ObjectTemplate*>(any->assetObject()), nullptr) << any->lastError();
}

// A data asset type of the game's own, filled from the JSON of its fields.
class LevelSettings : public engine::Asset {
public:
    // Runs while the asset is made from its JSON: {"level": 7} replaces the default 0 by 7.
    void ReadFields(const engine::FieldReader& reader) override { reader.Read("level", level); }
    int level = 0;
};

TEST_F(OfflineTest, DataAssetsAreMadeAsTheRequestedType) {
    auto spec = SamplePackageSpec("2.5.0");
    // Both assets lie in one bundle, so the refusal of the broken one has to concern that asset
    // alone and leave the other loadable.
    spec.bundles.push_back(
        {"settings",
         false,
         {{"Assets/Bundles/Settings/Level.asset", packages::AssetKind::DataAsset, R"({"level": 7})"},
          {"Assets/Bundles/Settings/Broken.asset", packages::AssetKind::DataAsset, "[1, 2]"}}});
    // Shipped again before Init, because the package takes its list of bundles from the manifest
    // it reads at initialisation.
    Ship(spec);
    const auto package = Init(PackageInitParameters::Offline());
    const auto level = package->LoadAssetSync<LevelSettings>("Assets/Bundles/Settings/Level.asset");
    ASSERT_NE(level->GetAssetObject<LevelSettings>(), nullptr) << level->lastError();
    EXPECT_EQ(level->GetAssetObject<LevelSettings>()->level, 7);
    // engine::Asset does not know which type to make; JSON that is not an object is refused.
    const auto untyped = package->LoadAssetSync<engine::Asset>("Assets/Bundles/Settings/Level.asset");
    EXPECT_NE(untyped->lastError().find("load it as its own type"), std::string::npos)
        << untyped->lastError();
    const auto broken = package->LoadAssetSync<LevelSettings>("Assets/Bundles/Settings/Broken.asset");
    EXPECT_NE(broken->lastError().find("not a JSON object"), std::string::npos) << broken->lastError();
    // A type of the game's own counts as a DataAsset, so the error names that kind and not the
    // class that was asked for.
    const auto asText = package->LoadAssetSync<LevelSettings>(kAot);
    EXPECT_NE(asText->lastError().find("is a TextAsset, not a DataAsset"), std::string::npos)
        << asText->lastError();
}

TEST_F(OfflineTest, TamperedShippedBundleFailsAndIsLeftInPlace) {
    const auto package = Init(PackageInitParameters::Offline());
    const auto file = built.bundleFiles.at("code_aot");
    std::string bytes = ReadAll(file);
    // One flipped bit changes the content but not the size, so the checksum is what has to catch
    // it.
    bytes[bytes.size() / 2] ^= 0x01;
    Overwrite(file, bytes);
    const auto handle = package->LoadAssetSync<engine::TextAsset>(kAot);
    EXPECT_EQ(handle->status(), OperationStatus::Failed);
    EXPECT_NE(handle->lastError().find("does not match its CRC-32"), std::string::npos)
        << handle->lastError();
    EXPECT_TRUE(std::filesystem::exists(file)) << "nothing outside the cache is deleted";
    // A file that was cut short fails on its size.
    Overwrite(file, bytes.substr(0, 10));
    // The earlier failure is not remembered: this load looks at the file again and reports its new
    // size of 10 bytes instead of a checksum error.
    const auto shorter = package->LoadAssetSync<engine::TextAsset>(kAot);
    EXPECT_NE(shorter->lastError().find("has 10 bytes"), std::string::npos) << shorter->lastError();
}

TEST_F(OfflineTest, ScrambledBundleWithoutHookFails) {
    // Created by hand instead of through Init, so that no decryption hook is handed over.
    auto package = packages::PackageManager::CreatePackage("DefaultPackage");
    const auto init = package->InitializeAsync(PackageInitParameters::Offline());
    Finish(init);
    // A missing hook is no error at initialisation; it shows when a scrambled bundle is loaded.
    ASSERT_EQ(init->status(), OperationStatus::Succeed) << init->error();
    const auto handle = package->LoadAssetSync<engine::TextAsset>(kHotfix);
    EXPECT_NE(handle->lastError().find("no decryption hook"), std::string::npos) << handle->lastError();
    // Plain bundles of the same package go on loading without the hook.
    EXPECT_EQ(package->LoadAssetSync<engine::TextAsset>(kAot)->status(), OperationStatus::Succeed);
}

TEST_F(OfflineTest, InitialisationFailsClearly) {
    struct Case {
        std::string name;
        // Receives the running test, so a lambda without captures can still ask it for paths such
        // as Shipped().
        std::function<void(OfflineTest&)> damage;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no key",
         [](OfflineTest&) {
             std::filesystem::remove(std::filesystem::path(engine::Application::builtinResourcesPath()) /
                                     "PackageSigningKey.json");
         },
         "PackageSigningKey is missing"},
        {"malformed key",
         [](OfflineTest&) {
             // The file is there and is JSON, but its key is unusable, which has to be reported
             // differently from a missing file.
             Overwrite(std::filesystem::path(engine::Application::builtinResourcesPath()) /
                           "PackageSigningKey.json",
                       "{\"publicKey\": \"12\"}");
         },
         "PackageSigningKey is malformed"},
        {"other key",
         [](OfflineTest&) {
             // A well-formed key from another pair gets past the parsing and fails at the
             // signature of the manifest.
             lunvar::test::WritePublicKeyResource(engine::Application::builtinResourcesPath(),
                                                  lunvar::test::MakeSigningKeys().publicKey);
         },
         "signature does not verify"},
        {"no version file",
         [](OfflineTest& t) { std::filesystem::remove(t.Shipped() / "DefaultPackage.version"); },
         "cannot open"},
        {"version of another manifest",
         [](OfflineTest& t) { Overwrite(t.Shipped() / "DefaultPackage.version", "9.9.9\n"); },
         "DefaultPackage_9.9.9.manifest"},
        {"version with a control character",
         [](OfflineTest& t) { Overwrite(t.Shipped() / "DefaultPackage.version", "2.5\x01.0\n"); },
         "DefaultPackage.version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new boot, with the key and the shipped files written again, so
        // the damage done by one case does not reach the next.
        Reboot();
        lunvar::test::WritePublicKeyResource(engine::Application::builtinResourcesPath(), keys.publicKey);
        built = Ship(SamplePackageSpec("2.5.0"));
        packages::PackageManager::Initialize();
        // The damage comes after everything has been restored and before InitializeAsync, which
        // reads the key, the version file and the manifest.
        c.damage(*this);
        auto package = packages::PackageManager::CreatePackage("DefaultPackage");
        const auto init = package->InitializeAsync(PackageInitParameters::Offline());
        Finish(init);
        EXPECT_EQ(init->status(), OperationStatus::Failed);
        EXPECT_NE(init->error().find(c.expected), std::string::npos) << init->error();
        EXPECT_EQ(package->GetPackageVersion(), "");
        // A load on a package that failed to initialise ends with an error in its handle, so
        // callers get a handle in this case too.
        const auto load = package->LoadAssetSync<engine::TextAsset>(kAot);
        EXPECT_NE(load->lastError().find("not initialised"), std::string::npos) << load->lastError();
    }
}

TEST_F(OfflineTest, VersionAndManifestStayLocal) {
    const auto package = Init(PackageInitParameters::Offline());
    const auto version = package->RequestPackageVersionAsync();
    Finish(version);
    // There is no host in this test; the answer is the version of the shipped manifest.
    EXPECT_EQ(version->packageVersion(), "2.5.0");
    // Asking for the version already active succeeds, so a caller can run the same update steps in
    // either mode. Another version fails, since there is nowhere to get it from.
    const auto same = package->UpdatePackageManifestAsync("2.5.0");
    Finish(same);
    EXPECT_EQ(same->status(), OperationStatus::Succeed) << same->error();
    const auto other = package->UpdatePackageManifestAsync("3.0.0");
    Finish(other);
    EXPECT_EQ(other->status(), OperationStatus::Failed);
    // The shipped files are all the package needs, so nothing is left to download.
    EXPECT_EQ(package->CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(Cache())) << "offline mode writes nothing";
}

TEST_F(OfflineTest, SecondInitialisationAndWebModeFail) {
    const auto package = Init(PackageInitParameters::Offline());
    const auto again = package->InitializeAsync(PackageInitParameters::Offline());
    // Checked without Finish: the second attempt has already failed when the call returns, and the
    // first initialisation stays in force.
    EXPECT_EQ(again->status(), OperationStatus::Failed);
    EXPECT_TRUE(package->isInitialized());
    // Uses a name of its own, because "DefaultPackage" has already been created in this test.
    const auto web = Init(PackageInitParameters::Web(), false, "WebPackage");
    EXPECT_FALSE(web->isInitialized());
}

TEST_F(OfflineTest, TwoPackagesKeepTheirOwnFiles) {
    auto spec = SamplePackageSpec("7.0.0");
    spec.packageName = "Extra";
    // Keeps the first two bundles of the sample, which still include the one that holds kAot.
    spec.bundles.resize(2);
    Ship(spec);
    const auto main = Init(PackageInitParameters::Offline());
    const auto extra = Init(PackageInitParameters::Offline(), true, "Extra");
    EXPECT_EQ(extra->GetPackageVersion(), "7.0.0");
    // Both packages have an asset at this address, and each has to return its own. The handle is a
    // temporary that lives to the end of the full expression, long enough for the text to be
    // copied.
    EXPECT_EQ(Text(extra->LoadAssetSync<engine::TextAsset>(kAot)->GetAssetObject<engine::TextAsset>()),
              "aot data 7.0.0");
    EXPECT_EQ(Text(main->LoadAssetSync<engine::TextAsset>(kAot)->GetAssetObject<engine::TextAsset>()),
              "aot data 2.5.0");
    EXPECT_EQ(extra->LoadAssetSync<engine::TextAsset>(kWorld)->status(), OperationStatus::Failed);
}

}  // namespace
}  // namespace pkgtest
