/*
 * Drives package operations through their life: started, joined by a synchronous load, released
 * early, cut off by a shutdown, or started with no initialised package. Each test gets a package
 * from Init or PackageManager, starts operations on it and then moves time on itself, with
 * RunFrames for a set number of frames or Finish for one operation. Results are read from the
 * handle's status and error, while misuse of the manager itself shows up as exceptions. Version
 * 1.0.0 is shipped before each test, so offline packages find their assets there.
 */
#include <gtest/gtest.h>

#include "PackageRuntimeFixture.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"
#include "platform/tasks/Task.h"

namespace pkgtest {
namespace {

using lunvar::test::SamplePackageSpec;
using packages::OperationStatus;
using packages::PackageManager;

constexpr const char* kHotfix = "Assets/Bundles/code/Hotfix.dll.bytes";
constexpr const char* kAot = "Assets/Bundles/code_aot/Base.dll.bytes";
constexpr const char* kShaders = "Assets/Bundles/ShaderVariants/ShaderVariants.shadervariants";
constexpr const char* kWorld = "Assets/Bundles/World/World.prefab";

// The coroutine keeps its own shared_ptr, so the operation lives at least until it is resumed. The
// vector is held by reference and has to outlive the returned task.
tasks::Task<void> Record(std::shared_ptr<packages::AsyncOperationBase> operation, std::vector<int>& order,
                         int id) {
    co_await operation->Task();
    order.push_back(id);
}

class OperationTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        Ship(SamplePackageSpec("1.0.0"));
    }
};

TEST_F(OperationTest, AsyncLoadsEndInTheNextUpdateHighestPriorityFirst) {
    const auto package = Init(packages::PackageInitParameters::Offline());
    std::vector<int> order;
    // The loads start in an order that differs from their priorities (0, 5, 1, 0), so plain start
    // order would give {0, 5, 1, 2}. Low and alsoLow share priority 0 and show how ties are
    // broken.
    const auto low = package->LoadAssetAsync<engine::TextAsset>(kAot, 0);
    const auto high = package->LoadAssetAsync<engine::ObjectTemplate>(kWorld, 5);
    const auto middle = package->LoadAssetAsync<engine::ShaderVariantCollection>(kShaders, 1);
    const auto alsoLow =
        package->LoadAssetAsync<engine::TextAsset>("Assets/Bundles/code_aot/Empty.dll.bytes", 0);
    auto a = Record(low, order, 0);
    auto b = Record(high, order, 5);
    auto c = Record(middle, order, 1);
    auto d = Record(alsoLow, order, 2);
    // Starting a load already moves it to Processing, but it must not end inside the call that
    // started it.
    EXPECT_FALSE(low->isDone());
    EXPECT_EQ(low->status(), OperationStatus::Processing);
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{5, 1, 0, 2})) << "priority first, then the order they started";
    // The braced list compiles only because the handles share one type, whichever asset type they
    // were asked to load.
    for (const auto& handle : {low, high, middle, alsoLow}) {
        EXPECT_EQ(handle->status(), OperationStatus::Succeed) << handle->lastError();
        EXPECT_FLOAT_EQ(handle->progress(), 1.0f);
    }
}

TEST_F(OperationTest, SyncLoadJoinsAPendingAsyncLoadOfTheSameBundle) {
    const auto package = Init(packages::PackageInitParameters::Offline());
    const auto pending = package->LoadAssetAsync<engine::TextAsset>(kHotfix);
    RunFrames(1);  // the hook's asynchronous load is under way
    // No frame runs between this call and the check below, so the synchronous load has to bring
    // the bundle in by itself while the first load is still open.
    const auto now = package->LoadAssetSync<engine::TextAsset>(kHotfix);
    ASSERT_EQ(now->status(), OperationStatus::Succeed) << now->lastError();
    // The earlier handle must still end properly after being overtaken, and with the very same
    // object: the comparison below is of pointers, not of contents.
    Finish(pending);
    ASSERT_EQ(pending->status(), OperationStatus::Succeed) << pending->lastError();
    EXPECT_EQ(pending->assetObject(), now->assetObject());
    EXPECT_EQ(std::string(now->GetAssetObject<engine::TextAsset>()->text()),
              lunvar::test::SampleCodeBytes("1.0.0"));
}

TEST_F(OperationTest, ReleaseBeforeTheEndFailsTheHandle) {
    const auto package = Init(packages::PackageInitParameters::Offline());
    const auto handle = package->LoadAssetAsync<engine::TextAsset>(kHotfix);
    // No frame has run yet, so the handle fails inside Release itself and not at some later
    // update.
    handle->Release();
    EXPECT_EQ(handle->status(), OperationStatus::Failed);
    // These frames give the abandoned load time to end; its result must not turn up in the
    // released handle.
    RunFrames(3);
    EXPECT_EQ(handle->assetObject(), nullptr);
    EXPECT_FALSE(handle->isValid());
}

TEST_F(OperationTest, ShutdownFailsRunningOperationsAndDropsThePackages) {
    Publish(SamplePackageSpec("2.0.0"));
    const auto package = Init(HostParameters());
    // Only the version file is held back here, so the manifest update below, which names its
    // version outright, can still finish.
    host->Hold("DefaultPackage.version");
    const auto update = package->UpdatePackageManifestAsync("2.0.0");
    Finish(update);
    ASSERT_EQ(update->status(), OperationStatus::Succeed) << update->error();
    // A download that hangs on its host, one that waits for its begin, and a version request that hangs.
    for (const auto& entry : std::filesystem::directory_iterator(HostFolder())) {
        if (entry.path().extension() == ".bundle") host->Hold(entry.path().filename().string());
    }
    const auto downloading = package->CreateResourceDownloader(10, 3);
    downloading->BeginDownload();
    // This downloader never gets BeginDownload. Shutdown fails what is running, so this one is
    // expected to keep the status None.
    const auto idle = package->CreateResourceDownloader(10, 3);
    const auto version = package->RequestPackageVersionAsync(false, 60);
    const auto load = package->LoadAssetAsync<engine::TextAsset>(kHotfix);
    std::vector<int> resumed;
    // The coroutine is suspended on the hanging version request when the engine goes down; the
    // empty vector further on shows that it was never resumed.
    auto waiting = Record(version, resumed, 1);
    RunFrames(2);
    // Set so that the null DefaultPackage after the reboot proves the shutdown cleared it.
    PackageManager::SetDefaultPackage(package);

    Reboot();
    EXPECT_EQ(version->status(), OperationStatus::Failed);
    EXPECT_EQ(version->error(), "engine shut down");
    EXPECT_TRUE(version->isDone());
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(version->Task().IsCompleted()) << "a task asked for after shutdown does not hang";
    EXPECT_EQ(downloading->status(), OperationStatus::Failed);
    EXPECT_EQ(idle->status(), OperationStatus::None);
    EXPECT_TRUE(resumed.empty()) << "awaiters are dropped with the frame loop, not resumed";
    EXPECT_FALSE(PackageManager::IsInitialized());
    EXPECT_EQ(PackageManager::TryGetPackage("DefaultPackage"), nullptr);
    EXPECT_EQ(PackageManager::DefaultPackage(), nullptr);
    load->Release();  // harmless after the package is gone
    RunFrames(2);

    // The next boot starts clean: the same name can be created again.
    PackageManager::Initialize();
    EXPECT_NE(PackageManager::CreatePackage("DefaultPackage"), nullptr);
}

TEST_F(OperationTest, ManagerChecksNamesAndLookups) {
    // The rejected names are empty, hold a separator of either kind, are the parent folder, hold a
    // control character or are 65 characters long.
    for (const std::string& name :
         std::vector<std::string>{"", "a/b", "..", "x\ny", std::string(65, 'p'), "a\\b"}) {
        EXPECT_THROW(PackageManager::CreatePackage(name), engine::ArgumentException) << name;
    }
    const auto first = PackageManager::CreatePackage("Ünïcode包");
    EXPECT_EQ(PackageManager::GetPackage("Ünïcode包"), first);
    EXPECT_THROW(PackageManager::CreatePackage("Ünïcode包"), engine::DuplicateKeyException);
    EXPECT_THROW(PackageManager::GetPackage("Absent"), engine::KeyNotFoundException);
    EXPECT_EQ(PackageManager::TryGetPackage("Absent"), nullptr);
    // No default package is set at this point, so the shortcut that works on it has to throw. The
    // same call succeeds once one is set.
    EXPECT_THROW(PackageManager::CreateResourceDownloader(10, 3), engine::InvalidOperationException);
    PackageManager::SetDefaultPackage(first);
    EXPECT_EQ(PackageManager::DefaultPackage(), first);
    // Not initialised: no package yet, so the default package's downloader is empty.
    EXPECT_EQ(PackageManager::CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);
    PackageManager::Initialize();
    EXPECT_EQ(PackageManager::GetPackage("Ünïcode包"), first) << "a second Initialize changes nothing";

    Reboot();
    // The name is valid and unused, so the exception type tells the cause: the manager is not
    // initialised, which is reported ahead of a missing key.
    EXPECT_THROW(PackageManager::CreatePackage("DefaultPackage"), engine::InvalidOperationException);
    EXPECT_THROW(PackageManager::GetPackage("DefaultPackage"), engine::InvalidOperationException);
}

TEST_F(OperationTest, OperationsBeforeInitialisationFail) {
    const auto package = PackageManager::CreatePackage("DefaultPackage");
    // Base pointers let one loop check four kinds of operation. None of the calls throws: a
    // package that was created but not initialised reports the failure through the operation.
    const std::vector<std::shared_ptr<packages::AsyncOperationBase>> operations = {
        package->RequestPackageVersionAsync(), package->UpdatePackageManifestAsync("1.0.0"),
        package->ClearUnusedCacheFilesAsync(), package->LoadAssetAsync<engine::TextAsset>(kAot)};
    for (const auto& operation : operations) {
        Finish(operation);
        EXPECT_EQ(operation->status(), OperationStatus::Failed);
        EXPECT_NE(operation->error().find("not initialised"), std::string::npos) << operation->error();
    }
}

}  // namespace
}  // namespace pkgtest
