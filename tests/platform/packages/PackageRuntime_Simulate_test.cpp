/*
 * Builds a package from a source folder on disk with SimulateBuild and loads it back through an
 * EditorSimulate package. The fixture writes the source tree, SimulateBuild turns it into a folder
 * with a manifest and a public key, and InitializeAsync takes the manifest's path. The failure
 * test breaks one link of that chain at a time and checks that the error names it.
 */
#include <gtest/gtest.h>

#include "PackageRuntimeFixture.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/TextAsset.h"

namespace pkgtest {
namespace {

using packages::OperationStatus;
using packages::PackageManager;

class SimulateTest : public PackageTest {
protected:
    // The base SetUp has to run first, since DataPath is used right after it. The source then gets
    // one scrambled bundle and one plain one, so both ways of loading are covered.
    void SetUp() override {
        PackageTest::SetUp();
        source = DataPath() / "PackageSource" / "DefaultPackage";
        std::filesystem::create_directories(source / "code");
        Overwrite(source / "code" / "Hotfix.dll.bytes", "hotfix image");
        Overwrite(source / "table.txt", "名前,値\n");
        // An address is independent of the file behind it: table.txt lies at the top of the source
        // but is loaded as Assets/Bundles/表/table.txt. Both the address and the content go beyond
        // ASCII.
        Overwrite(source / "package.json",
                  R"({"packageName": "DefaultPackage", "version": "0.1.0", "bundles": [
            {"name": "code_hotfix", "scrambled": true,
             "assets": [{"address": "Assets/Bundles/code/Hotfix.dll.bytes", "file": "code/Hotfix.dll.bytes"}]},
            {"name": "tables", "assets": [{"address": "Assets/Bundles/表/table.txt", "file": "table.txt"}]}]})");
    }
    std::filesystem::path source;
};

TEST_F(SimulateTest, BuildsTheSourceAndLoadsFromIt) {
    const std::filesystem::path manifest = PackageManager::SimulateBuild("DefaultPackage");
    const auto simulationRoot =
        std::filesystem::path(engine::Application::persistentDataFolder()) / "PackageSimulation";
    // Two parents up, because the manifest lies in a folder for its build, which in turn lies in
    // PackageSimulation.
    EXPECT_EQ(manifest.parent_path().parent_path(), simulationRoot);
    EXPECT_TRUE(std::filesystem::exists(manifest.parent_path() / "PackageSigningKey.json"));
    // The simulation trusts its own key, not the built-in one.
    std::filesystem::remove(std::filesystem::path(engine::Application::builtinResourcesPath()) /
                            "PackageSigningKey.json");

    const auto package = Init(packages::PackageInitParameters::EditorSimulate(manifest.string()));
    EXPECT_EQ(package->GetPackageVersion(), "0.1.0");
    const auto code = package->LoadAssetAsync<engine::TextAsset>("Assets/Bundles/code/Hotfix.dll.bytes");
    Finish(code);
    ASSERT_EQ(code->status(), OperationStatus::Succeed) << code->lastError();
    EXPECT_EQ(code->GetAssetObject<engine::TextAsset>()->text(), "hotfix image");
    // Counted before the table is loaded: the scrambled code bundle went through the decryption
    // hook exactly once.
    EXPECT_EQ(decryption->loads, 1);
    const auto table = package->LoadAssetSync<engine::TextAsset>("Assets/Bundles/表/table.txt");
    ASSERT_EQ(table->status(), OperationStatus::Succeed) << table->lastError();
    EXPECT_EQ(table->GetAssetObject<engine::TextAsset>()->text(), "名前,値\n");
    const auto version = package->RequestPackageVersionAsync();
    Finish(version);
    EXPECT_EQ(version->packageVersion(), "0.1.0");

    // Each build has a folder of its own, so a second process simulating keeps its files.
    EXPECT_NE(std::filesystem::path(PackageManager::SimulateBuild("DefaultPackage")).parent_path(),
              manifest.parent_path());
}

TEST_F(SimulateTest, FailuresNameTheirCause) {
    // The name selects a folder, so one that climbs out with ".." is refused as a bad argument,
    // unlike the well-formed but absent name below.
    EXPECT_THROW(PackageManager::SimulateBuild("../DefaultPackage"), engine::ArgumentException);
    try {
        // A try block instead of EXPECT_THROW, because the message has to be checked for the
        // package's name as well.
        PackageManager::SimulateBuild("Absent");
        FAIL() << "a missing source builds nothing";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("Absent"), std::string::npos) << e.what();
    }

    // A simulated folder whose key was replaced fails to initialise.
    const std::filesystem::path manifest = PackageManager::SimulateBuild("DefaultPackage");
    // The key comes from a newly made pair, so the signature written by the build no longer
    // matches it.
    lunvar::test::WritePublicKeyResource(manifest.parent_path(), lunvar::test::MakeSigningKeys().publicKey);
    const auto package = PackageManager::CreatePackage("DefaultPackage");
    const auto init =
        package->InitializeAsync(packages::PackageInitParameters::EditorSimulate(manifest.string()));
    Finish(init);
    EXPECT_EQ(init->status(), OperationStatus::Failed);
    EXPECT_NE(init->error().find("does not verify"), std::string::npos) << init->error();

    // A second name is needed, as DefaultPackage is taken and creating it again would throw.
    const auto empty = PackageManager::CreatePackage("Other");
    // An empty path is reported through the operation's error and not by an exception from
    // InitializeAsync.
    const auto noPath = empty->InitializeAsync(packages::PackageInitParameters::EditorSimulate(""));
    Finish(noPath);
    EXPECT_NE(noPath->error().find("no simulated manifest"), std::string::npos) << noPath->error();
}

}  // namespace
}  // namespace pkgtest
