/*
 * Drives a package in host mode against a local HTTP server, from a first start on shipped files
 * through version request, manifest update and bundle download to a restart on the cache. HostTest
 * ships 1.0.0 and publishes 2.0.0 before each test, so the reported version and the text of an
 * asset tell which manifest and bundle are in use. Finish pumps the operations, which are then
 * judged by status, error text, the requests the host recorded and the files in the cache. A
 * downloader is created after the manifest update so that it counts the bundles of the new
 * manifest.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "PackageRuntimeFixture.h"
#include "platform/engine/TextAsset.h"
#include "support/FileSizeLimit.h"

namespace pkgtest {
namespace {

using lunvar::test::SamplePackageSpec;
using packages::OperationStatus;

// Lies in the scrambled "code_hotfix" bundle, which is not built in, so host mode has to download
// it before a load can succeed.
constexpr const char* kHotfix = "Assets/Bundles/code/Hotfix.dll.bytes";
constexpr const char* kAot = "Assets/Bundles/code_aot/Base.dll.bytes";

// A failed load becomes its error text in angle brackets instead of a null dereference, so a
// failed comparison prints the reason.
std::string TextOf(const std::shared_ptr<packages::AssetHandle>& handle) {
    const auto* asset = handle->GetAssetObject<engine::TextAsset>();
    return asset != nullptr ? std::string(asset->text()) : "<" + handle->lastError() + ">";
}

// Lists the names directly inside the folder, subfolders and links included, without descending
// into them.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code, a folder that cannot be opened gives an empty list instead of an
    // exception, so a missing folder and an empty one look the same to the tests.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // The iteration order is unspecified, so the names are sorted before they are compared with an
    // expected list.
    std::sort(names.begin(), names.end());
    return names;
}

class HostTest : public PackageTest {
protected:
    // Shipped 1.0.0 with the plain "code_aot" bundle built in; the host has 2.0.0.
    void SetUp() override {
        PackageTest::SetUp();
        shipped = Ship(SamplePackageSpec("1.0.0"));
        published = Publish(SamplePackageSpec("2.0.0"));
        // SetQuery matches by file name alone, and this is the one name it knows. The other
        // shipped bundles therefore count as not built in.
        query->names.insert(shipped.Bundle("code_aot").fileName);
    }

    // Init expects success by default; a test that wants initialisation to fail has to call Init
    // itself.
    std::shared_ptr<packages::ResourcePackage> InitHost() { return Init(HostParameters()); }

    // Version request, manifest update and download, as the controller runs them.
    void Update(packages::ResourcePackage& package) {
        const auto version = package.RequestPackageVersionAsync();
        Finish(version);
        // A failed ASSERT returns from this helper but not from the test that called it, which
        // goes on with the failure recorded.
        ASSERT_EQ(version->status(), OperationStatus::Succeed) << version->error();
        const auto manifest = package.UpdatePackageManifestAsync(version->packageVersion());
        Finish(manifest);
        ASSERT_EQ(manifest->status(), OperationStatus::Succeed) << manifest->error();
        const auto downloader = package.CreateResourceDownloader(10, 3);
        downloader->BeginDownload();
        Finish(downloader);
        ASSERT_EQ(downloader->status(), OperationStatus::Succeed) << downloader->error();
    }

    // The build results are kept so that tests take bundle file names and manifest bytes from here
    // instead of spelling them out.
    lunvar::test::BuiltTestPackage shipped;
    lunvar::test::BuiltTestPackage published;
};

TEST_F(HostTest, StartsFromTheShippedManifestAndLoadsBuiltinFilesInPlace) {
    const auto package = InitHost();
    EXPECT_EQ(package->GetPackageVersion(), "1.0.0");
    // Nothing has been downloaded at this point, so these bytes come from the shipped bundle.
    EXPECT_EQ(TextOf(package->LoadAssetSync<engine::TextAsset>(kAot)), "aot data 1.0.0");
    // Not built in and not downloaded yet.
    const auto code = package->LoadAssetSync<engine::TextAsset>(kHotfix);
    EXPECT_NE(code->lastError().find("is not downloaded"), std::string::npos) << code->lastError();
    const auto downloader = package->CreateResourceDownloader(10, 3);
    // The sample has four bundles and one is built in, which leaves 3. Creating the downloader
    // counts them but starts nothing: it stays at None until BeginDownload.
    EXPECT_EQ(downloader->TotalDownloadCount(), 3);
    EXPECT_EQ(downloader->status(), OperationStatus::None);
    EXPECT_FALSE(downloader->isDone());
}

TEST_F(HostTest, VersionRequestAppendsTheTimeOnlyWhenAsked) {
    const auto package = InitHost();
    // Taken before the request goes out, so the time in the query cannot be smaller. Both are
    // milliseconds since the epoch.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const auto ticked = package->RequestPackageVersionAsync(true);
    Finish(ticked);
    EXPECT_EQ(ticked->packageVersion(), "2.0.0") << ticked->error();
    const auto plain = package->RequestPackageVersionAsync(false);
    Finish(plain);
    EXPECT_EQ(plain->packageVersion(), "2.0.0") << plain->error();

    const auto requests = host->Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string prefix = "/DefaultPackage.version?t=";
    // rfind from position 0 matches at the very start or not at all. The assertion has to hold
    // before the rest is parsed, since stoll throws on text that is not a number.
    ASSERT_EQ(requests[0].rfind(prefix, 0), 0u) << requests[0];
    const long long ticks = std::stoll(requests[0].substr(prefix.size()));
    EXPECT_GE(ticks, before);
    // The one-minute window leaves room for a slow run and still pins the unit: seconds would fall
    // below the lower bound, microseconds above this one.
    EXPECT_LT(ticks, before + 60'000);
    EXPECT_EQ(requests[1], "/DefaultPackage.version");
    EXPECT_EQ(package->GetPackageVersion(), "1.0.0") << "a version request changes nothing";
}

TEST_F(HostTest, VersionRequestUsesTheFallbackAfterAFailure) {
    // Started by hand because this test builds its own RootRemote and does not go through
    // HostParameters.
    host = std::make_unique<TestHost>(HostFolder());
    // The main address answers nothing: a port nobody listens on.
    auto remote = std::make_shared<RootRemote>("http://127.0.0.1:1", host->root());
    const auto package = Init(packages::PackageInitParameters::Host(query, remote));
    const auto version = package->RequestPackageVersionAsync(false);
    Finish(version);
    EXPECT_EQ(version->packageVersion(), "2.0.0") << version->error();

    // Both failing: the error names both tries.
    host->FailNext("DefaultPackage.version", 5);
    // The package shares this RootRemote, so the new root applies to the next request. Main and
    // fallback now both lead to the host, and five pending failures are more than the two tries
    // use up.
    remote->mainRoot = host->root();
    const auto failed = package->RequestPackageVersionAsync(false);
    Finish(failed);
    EXPECT_EQ(failed->status(), OperationStatus::Failed);
    EXPECT_NE(failed->error().find("fallback"), std::string::npos) << failed->error();
    // A failed request hands out no version, not even the one an earlier request received.
    EXPECT_EQ(failed->packageVersion(), "");
}

TEST_F(HostTest, MalformedVersionTextFails) {
    const auto package = InitHost();
    // Among these are a path, a control character, an overlong line and two versions in one file.
    // A single line break after one version is not what is refused: the saved copy "2.0.0\n" has
    // one too.
    const std::vector<std::string> texts = {
        "", "\n", "1.0/../../x\n", "1.\x01\n", std::string(5000, '1'), "2.0.0\n3.0.0\n"};
    for (const auto& text : texts) {
        // Cut to 20 characters so that the 5000-digit case stays readable; PrintToString escapes
        // the control characters.
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 20)));
        // The host serves this folder while it runs, so the new content is the answer to the next
        // request.
        Overwrite(HostFolder() / "DefaultPackage.version", text);
        const auto version = package->RequestPackageVersionAsync(false);
        Finish(version);
        EXPECT_EQ(version->status(), OperationStatus::Failed);
        EXPECT_EQ(version->packageVersion(), "");
    }
}

TEST_F(HostTest, HeldRequestsTimeOut) {
    const auto package = InitHost();
    host->Hold("DefaultPackage.version");
    host->Hold("DefaultPackage_2.0.0.manifest");
    const auto version = package->RequestPackageVersionAsync(true, 1);
    // Both operations are started before either is pumped to its end, so each has to time out
    // while the other is waiting as well.
    const auto manifest = package->UpdatePackageManifestAsync("2.0.0", true, 1);
    Finish(version);
    Finish(manifest);
    EXPECT_NE(version->error().find("timed out"), std::string::npos) << version->error();
    EXPECT_NE(manifest->error().find("timed out"), std::string::npos) << manifest->error();
    EXPECT_EQ(package->GetPackageVersion(), "1.0.0");
}

TEST_F(HostTest, UpdateDownloadsWhatIsMissingAndIsKeptForTheNextStart) {
    auto package = InitHost();
    const auto version = package->RequestPackageVersionAsync();
    Finish(version);
    const auto manifest = package->UpdatePackageManifestAsync(version->packageVersion());
    Finish(manifest);
    ASSERT_EQ(manifest->status(), OperationStatus::Succeed) << manifest->error();
    EXPECT_EQ(package->GetPackageVersion(), "2.0.0");
    EXPECT_EQ(ReadAll(Cache() / "Manifest" / "DefaultPackage.version"), "2.0.0\n");
    // The saved manifest has to be the published file byte for byte, because its signature is
    // checked again at the next start.
    EXPECT_EQ(ReadAll(Cache() / "Manifest" / "DefaultPackage_2.0.0.manifest"), published.manifestFile);

    // 2.0.0's "code_aot" differs from the shipped one, so it is downloaded too.
    const auto downloader = package->CreateResourceDownloader(10, 3);
    std::vector<std::string> started;
    // Added before BeginDownload so that no start is missed. The handler writes to a local by
    // reference, which has to outlive the run.
    downloader->AddStartHandler([&](const std::string& name, std::int64_t) { started.push_back(name); });
    EXPECT_EQ(downloader->TotalDownloadCount(), 4);
    std::int64_t total = 0;
    for (const auto& bundle : published.manifest.bundles) total += static_cast<std::int64_t>(bundle.fileSize);
    // The sum over all bundles is right here because none of the four is present yet: the built-in
    // file belongs to 1.0.0.
    EXPECT_EQ(downloader->TotalDownloadBytes(), total);
    downloader->BeginDownload();
    Finish(downloader);
    ASSERT_EQ(downloader->status(), OperationStatus::Succeed) << downloader->error();
    EXPECT_EQ(downloader->CurrentDownloadBytes(), total);
    EXPECT_EQ(started.size(), 4u);
    EXPECT_EQ(TextOf(package->LoadAssetSync<engine::TextAsset>(kAot)), "aot data 2.0.0");
    const auto code = package->LoadAssetAsync<engine::TextAsset>(kHotfix);
    Finish(code);
    EXPECT_EQ(TextOf(code), lunvar::test::SampleCodeBytes("2.0.0"));
    EXPECT_EQ(package->CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0)
        << "all verified in the cache";

    // The next start finds the saved manifest and the cached files; no request goes out.
    Reboot();
    // This has to be the same key as before the reboot: the saved manifest was signed with its
    // secret half, and a new pair would make it fail the check.
    lunvar::test::WritePublicKeyResource(engine::Application::builtinResourcesPath(), keys.publicKey);
    packages::PackageManager::Initialize();
    // The count is compared with the one after the restart, which relies on the host and its
    // request log being kept across the reboot.
    const auto requestsBefore = host->Requests().size();
    package = InitHost();
    EXPECT_EQ(package->GetPackageVersion(), "2.0.0");
    EXPECT_EQ(package->CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);
    EXPECT_EQ(TextOf(package->LoadAssetSync<engine::TextAsset>(kHotfix)),
              lunvar::test::SampleCodeBytes("2.0.0"));
    EXPECT_EQ(host->Requests().size(), requestsBefore);
}

TEST_F(HostTest, ManifestThatDoesNotVerifyLeavesTheOldOneActive) {
    const auto package = InitHost();
    const auto manifestPath = HostFolder() / "DefaultPackage_2.0.0.manifest";
    const std::string good = ReadAll(manifestPath);
    // Another version's manifest under this one's name, a changed byte, a foreign key, a cut file.
    auto other = SamplePackageSpec("3.0.0");
    // Signed with the right key, so the signature holds and the refusal has to come from what the
    // manifest says about itself.
    const auto otherBuilt = lunvar::test::WriteTestPackage(temp.path() / "Other", other, keys.secretKey);
    // Built from the same spec as the published package but signed with a key pair made on the
    // spot, so the signature is what gives it away.
    auto foreign = lunvar::test::WriteTestPackage(temp.path() / "Foreign", SamplePackageSpec("2.0.0"),
                                                  lunvar::test::MakeSigningKeys().secretKey);
    std::string flipped = good;
    // Flipping one bit keeps the length and is certain to change the byte.
    flipped[flipped.size() - 5] ^= 0x01;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {otherBuilt.manifestFile, "is for package"}, {flipped, ""}, {foreign.manifestFile, "does not verify"},
        {good.substr(0, good.size() / 2), ""},       {"", ""},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(expected);
        Overwrite(manifestPath, bytes);
        const auto update = package->UpdatePackageManifestAsync("2.0.0");
        Finish(update);
        EXPECT_EQ(update->status(), OperationStatus::Failed);
        EXPECT_NE(update->error().find(expected), std::string::npos) << update->error();
        EXPECT_EQ(package->GetPackageVersion(), "1.0.0");
        // A version file left behind by a refused manifest would point the next start at it.
        EXPECT_FALSE(std::filesystem::exists(Cache() / "Manifest" / "DefaultPackage.version"));
    }
    // A version that is not a file name is refused before any request.
    const auto before = host->Requests().size();
    // The version becomes part of a file name such as "DefaultPackage_2.0.0.manifest", so a
    // separator in it could lead to another folder.
    for (const std::string version : {"../2.0.0", "2.0.0\n", "a/b", ""}) {
        const auto update = package->UpdatePackageManifestAsync(version);
        Finish(update);
        EXPECT_EQ(update->status(), OperationStatus::Failed) << version;
    }
    EXPECT_EQ(host->Requests().size(), before);
}

TEST_F(HostTest, SavedManifestThatNoLongerVerifiesIsPassedOver) {
    auto package = InitHost();
    Update(*package);
    Reboot();
    lunvar::test::WritePublicKeyResource(engine::Application::builtinResourcesPath(), keys.publicKey);
    packages::PackageManager::Initialize();
    auto saved = ReadAll(Cache() / "Manifest" / "DefaultPackage_2.0.0.manifest");
    // Damages the saved manifest while the version file beside it still names 2.0.0.
    saved[saved.size() - 3] ^= 0x01;
    Overwrite(Cache() / "Manifest" / "DefaultPackage_2.0.0.manifest", saved);
    package = InitHost();
    // Initialisation still succeeds, as InitHost expects, and falls back to the shipped manifest.
    EXPECT_EQ(package->GetPackageVersion(), "1.0.0");
}

TEST_F(HostTest, TamperedCacheFileIsDeletedAndDownloadedAgain) {
    const auto package = InitHost();
    Update(*package);
    const auto cached = Cache() / "CacheFiles" / published.Bundle("code_hotfix").fileName;
    std::string bytes = ReadAll(cached);
    // One changed bit leaves the size as it was, so a size check alone would miss it. The index
    // needs a bundle of more than 100 bytes.
    bytes[100] ^= 0x40;
    Overwrite(cached, bytes);

    const auto load = package->LoadAssetAsync<engine::TextAsset>(kHotfix);
    Finish(load);
    EXPECT_EQ(load->status(), OperationStatus::Failed);
    EXPECT_NE(load->lastError().find("deleted from the cache"), std::string::npos) << load->lastError();
    // A damaged file in the cache is removed, since it can be fetched again; a damaged shipped
    // file stays where it is.
    EXPECT_FALSE(std::filesystem::exists(cached));

    const auto downloader = package->CreateResourceDownloader(10, 3);
    // Of the four bundles just the deleted one is missing; the other three are still good in the
    // cache.
    EXPECT_EQ(downloader->TotalDownloadCount(), 1);
    downloader->BeginDownload();
    Finish(downloader);
    EXPECT_EQ(TextOf(package->LoadAssetSync<engine::TextAsset>(kHotfix)),
              lunvar::test::SampleCodeBytes("2.0.0"));
}

TEST_F(HostTest, ClearingTheCacheDeletesOnlyUnlistedFilesInsideIt) {
    const auto package = InitHost();
    Update(*package);
    const auto folder = Cache() / "CacheFiles";
    // Neither this name nor the non-ASCII one below is in the manifest, so both files have to go.
    Overwrite(folder / "old_0123456789abcdef.bundle", "old");
    Overwrite(folder / "名前 ü.bundle", "old");
    std::filesystem::create_directories(folder / ".downloading");
    Overwrite(folder / ".downloading" / "partial", "part");
    std::filesystem::create_directories(folder / "sub");
    Overwrite(folder / "sub" / "inner.bundle", "inner");
    Overwrite(temp.path() / "outside.bundle", "outside");
    // The link is not listed in the manifest either, yet it stays, and so does its target.
    // Following it or the folder link below would reach files outside the cache.
    std::filesystem::create_symlink(temp.path() / "outside.bundle", folder / "link.bundle");
    std::filesystem::create_directory_symlink(temp.path(), folder / "linkdir");

    const auto clear = package->ClearUnusedCacheFilesAsync();
    Finish(clear);
    EXPECT_EQ(clear->status(), OperationStatus::Succeed) << clear->error();
    // Folders and links survive without being listed. The manifest's bundle files are added to
    // them, and the two "old" files are left out because they must be gone.
    std::vector<std::string> expected = {".downloading", "link.bundle", "linkdir", "sub"};
    for (const auto& bundle : published.manifest.bundles) expected.push_back(bundle.fileName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);
    EXPECT_EQ(ReadAll(temp.path() / "outside.bundle"), "outside");
    EXPECT_EQ(ReadAll(folder / ".downloading" / "partial"), "part");
    EXPECT_EQ(TextOf(package->LoadAssetSync<engine::TextAsset>(kHotfix)),
              lunvar::test::SampleCodeBytes("2.0.0"));
}

TEST_F(HostTest, FullDiskWhileSavingTheManifestKeepsTheOldOne) {
    const auto package = InitHost();
    {
        // The limit is too small for the manifest, so saving it fails. It ends with this block,
        // and the retry below runs without it.
        const lunvar::test::FileSizeLimit limit(64);
        const auto update = package->UpdatePackageManifestAsync("2.0.0");
        Finish(update);
        EXPECT_EQ(update->status(), OperationStatus::Failed);
        EXPECT_NE(update->error().find("cannot write"), std::string::npos) << update->error();
    }
    EXPECT_EQ(package->GetPackageVersion(), "1.0.0");
    EXPECT_EQ(FilesIn(Cache() / "Manifest"), std::vector<std::string>{}) << "no partial file is left";
    // Retried on the same package object, so the failed save must not have left it in a state that
    // blocks a later update.
    const auto retry = package->UpdatePackageManifestAsync("2.0.0");
    Finish(retry);
    EXPECT_EQ(retry->status(), OperationStatus::Succeed) << retry->error();
    EXPECT_EQ(package->GetPackageVersion(), "2.0.0");
}

TEST_F(HostTest, FailedDownloadKeepsWhatArrived) {
    const auto package = InitHost();
    const auto update = package->UpdatePackageManifestAsync("2.0.0");
    Finish(update);
    const auto missing = published.Bundle("world").fileName;
    // Removed after the manifest was updated, so the package still lists the bundle and asks for a
    // file the host no longer has.
    std::filesystem::remove(HostFolder() / missing);
    const auto downloader = package->CreateResourceDownloader(1, 0);
    // Read before the download starts, as the number that the remaining count is checked against.
    const int total = downloader->TotalDownloadCount();
    downloader->BeginDownload();
    Finish(downloader);
    EXPECT_EQ(downloader->status(), OperationStatus::Failed);
    EXPECT_NE(downloader->error().find(missing), std::string::npos) << downloader->error();
    EXPECT_FALSE(std::filesystem::exists(Cache() / "CacheFiles" / missing));
    // How many others arrived before the failure ended the run depends on timing; every one that did
    // stays in the cache and is not asked for again.
    int arrived = 0;
    for (const auto& name : FilesIn(Cache() / "CacheFiles")) {
        // Counts finished files: a folder such as ".downloading" is no regular file, and names
        // with a leading dot are skipped.
        if (std::filesystem::is_regular_file(Cache() / "CacheFiles" / name) && name.front() != '.') ++arrived;
    }
    // With 4 bundles to fetch and 2 arrived, a new downloader has to count 2, the missing one
    // among them.
    EXPECT_EQ(package->CreateResourceDownloader(10, 3)->TotalDownloadCount(), total - arrived);
}

TEST_F(HostTest, HostModeNeedsItsHooks) {
    auto parameters = HostParameters();
    // The other parameters stay as they were, so the failure comes from the absent remote hook.
    parameters.remoteServices.reset();
    const auto package = Init(parameters, false);
    const auto version = package->RequestPackageVersionAsync();
    Finish(version);
    // Init hands back the package even after a failure, and operations on it end with an error
    // instead of crashing.
    EXPECT_NE(version->error().find("not initialised"), std::string::npos) << version->error();
}

}  // namespace
}  // namespace pkgtest
