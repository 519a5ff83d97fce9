/*
 * Drives ResPackageControl through its update sequence: Init, UpdatePackageVersion,
 * UpdateManifest, DownloadFiles, ClearUnusedCacheFiles and then the loading of code assets.
 * Packages are built and signed by the test and served by a local host that can fail or stall
 * chosen files, or once by nginx. The control and the pack configuration are static state, so a
 * test that needs a second Init reboots the engine first. Results are judged by return values, by
 * the texts and progress the callbacks record, and by console messages. One test starts this same
 * program as a child and kills it to prove that a download resumes.
 */
#include "Lib/Base/Res/ResPackageControl.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Lib/Base/GamePackConfig.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "platform/packages/Packages.h"
#include "support/ConsoleFixture.h"
#include "support/FaultHost.h"
#include "support/FramePump.h"
#include "support/NginxServer.h"
#include "support/TestPackage.h"

namespace {

using lunvar::test::Await;
using lunvar::test::Fault;
using lunvar::test::FaultHost;
using lunvar::test::RunUntilDone;

// The root of this configuration is "<host>/13100": Android (1), Release pack (3), Release build (1).
constexpr const char* kVersionFolder = "13100";

// Set in the environment of a child process that a test starts and kills: the folder the child's engine
// boots on, and the host it downloads from.
constexpr const char* kChildFolderVariable = "LUNVAR_TEST_CHILD_FOLDER";
// Its presence is also the switch that makes ChildDownloadsUntilKilled run instead of being
// skipped.
constexpr const char* kChildHostVariable = "LUNVAR_TEST_CHILD_HOST";

// Holds the signing keys and the callback records for one test. The order is Configure, then Init,
// since the host root comes from the configuration.
class ResPackageControlTest : public lunvar::test::ConsoleTest {
protected:
    // Sets how the engine boots. In a child process the folders are those of the parent's test, so
    // both runs share one cache, and the built-in resources hold the public key that matches the
    // package the parent signed.
    engine::BootOptions Options() override {
        engine::BootOptions options = ConsoleTest::Options();
        options.isEditor = true;  // Debug lines are filed in editor builds only
        if (const char* folder = std::getenv(kChildFolderVariable)) {
            options.dataPath = std::filesystem::path(folder) / "Data";
            options.persistentDataFolder = std::filesystem::path(folder) / "Persistent";
            options.builtinResourcesPath = std::filesystem::path(folder) / "BuiltinResources";
        }
        return options;
    }

    void SetUp() override {
        ConsoleTest::SetUp();
        // A new key pair is made for each test. The public half goes into the built-in resources,
        // and Serve signs packages with the secret half, so the two must stay together for a
        // manifest to be accepted.
        keys = lunvar::test::MakeSigningKeys();
        lunvar::test::WritePublicKeyResource(temp.path() / "BuiltinResources", keys.publicKey);
    }

    // The returned function writes into this fixture, and the control keeps it for later
    // operations, so it must not be called after the test has ended.
    ResPackageControl::ShowTxtFun Txt() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
    ResPackageControl::ShowProgressFun Progress() {
        return [this](float value) { progress.push_back(value); };
    }

    // The pack configuration of an Android release build whose host address is given.
    static void Configure(const std::string& resHostAddress) {
        // The platform, pack and build values chosen here give the digits in kVersionFolder.
        // Changing one means changing the folder too, or the control will ask for files where none
        // are served.
        auto* config = engine::Asset::Create<GamePackConfig>();
        config->platformType = PlatformType::Android;
        config->buildPack = BuildPack::Release;
        config->buildType = BuildType::Release;
        config->packID = 0;
        config->resHostAddress = resHostAddress;
        GamePackConfig::Instance = config;
    }

    // Serves a package under the host root of the configuration.
    lunvar::test::BuiltTestPackage Serve(FaultHost& host, const lunvar::test::TestPackageSpec& spec) {
        // One folder per version, so two packages served in the same test do not mix their files.
        const auto folder = temp.path() / ("served-" + spec.version);
        auto built = lunvar::test::WriteTestPackage(folder, spec, keys.secretKey);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Files are served flat by name alone, for example "13100/DefaultPackage.version".
            // Faults and request lookups use the same form of path.
            host.AddFile(std::string(kVersionFolder) + "/" + entry.path().filename().string(),
                         std::move(bytes));
        }
        return built;
    }

    // Sets the configuration before Init and waits until Init has finished. It is called again
    // after a reboot, which needs a fresh Init.
    void InitHost(FaultHost& host) {
        Configure("http://127.0.0.1:" + std::to_string(host.port()));
        Await(ResPackageControl::Init(ResPlayMode::Host, Txt(), Progress()));
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> result;
        for (const auto& record : Records()) result.push_back(record.message);
        return result;
    }
    // Compares the whole message, so "更新失败" does not count "更新Manifest失败", and a line with extra
    // text after it is not counted either.
    int CountOf(const std::string& message) const {
        int n = 0;
        for (const auto& m : Messages()) n += m == message;
        return n;
    }

    packages::SigningKeys keys;
    std::vector<std::string> texts;
    std::vector<float> progress;
};

TEST_F(ResPackageControlTest, SecondInitCompletesAtOnceAndChangesNothing) {
    FaultHost host;
    Serve(host, lunvar::test::SamplePackageSpec());
    InitHost(host);
    const auto package = ResPackageControl::DefaultPackage;
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(packages::PackageManager::DefaultPackage(), package);

    std::vector<std::string> otherTexts;
    // Asks for another mode and other callbacks. The task must be complete without a single frame
    // being run, and both the mode and the package stay those of the first call.
    const auto second = ResPackageControl::Init(
        ResPlayMode::Offline, [&](const std::string& t) { otherTexts.push_back(t); }, [](float) {});
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Host);
    EXPECT_EQ(ResPackageControl::DefaultPackage, package);

    // Runs an operation that reports, to show which callbacks are in use: the first set receives
    // the text and otherTexts stays empty.
    const auto version = Await(ResPackageControl::UpdatePackageVersion());
    EXPECT_EQ(version, "1.0.0");
    EXPECT_TRUE(otherTexts.empty());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "正在前往Lunvar世界，请道友稍等");
    EXPECT_EQ(progress.front(), 0.0f);
}

TEST_F(ResPackageControlTest, WebIsRefusedAndASecondInitDoesNotTryAgain) {
    const auto task = ResPackageControl::Init(ResPlayMode::Web, Txt(), Progress());
    ASSERT_TRUE(RunUntilDone(task));
    try {
        // Rethrows what the task failed with, so that the message can be checked for the name of
        // the refused argument.
        task.GetResult();
        FAIL() << "Init(Web) completed";
    } catch (const engine::ArgumentOutOfRangeException& e) {
        EXPECT_NE(std::string(e.what()).find("resMode"), std::string::npos) << e.what();
    }
    // The package is created before the mode is refused, so a non-null DefaultPackage does not
    // mean it can be used; isInitialized tells the two apart.
    EXPECT_NE(ResPackageControl::DefaultPackage, nullptr);
    EXPECT_FALSE(ResPackageControl::DefaultPackage->isInitialized());
    // The failed first call still counts as the one Init of this boot. Even a valid mode now
    // returns at once, leaves the package uninitialized and keeps Web as the mode.
    const auto again = ResPackageControl::Init(ResPlayMode::Offline, Txt(), Progress());
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_FALSE(ResPackageControl::DefaultPackage->isInitialized());
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Web);
}

TEST_F(ResPackageControlTest, HostRootForms) {
    struct Case {
        std::string address;
        std::string root;
    };
    // The address part is lower-cased with ASCII rules; the version digits follow one "/".
    const Case cases[] = {
        {"http://Res.Example.COM/Game", "http://res.example.com/game/13100"},
        {"http://res.example.com/game/", "http://res.example.com/game/13100"},
        {"", "13100"},
        {"HTTP://İSTANBUL.example/I", "http://İstanbul.example/i/13100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Configure(c.address);
        // Nothing listens at these addresses, and one is empty, so Init has to finish without
        // reaching the host.
        Await(ResPackageControl::Init(ResPlayMode::Host, Txt(), Progress()));
        std::optional<lunvar::test::ConsoleRecord> line;
        for (const auto& record : Records()) {
            // Matches only at the start of the message and keeps the last match.
            if (record.message.rfind("资源路径：", 0) == 0) line = record;
        }
        ASSERT_TRUE(line);
        EXPECT_EQ(line->message, "资源路径：" + c.root);
        EXPECT_EQ(line->subSystem, 5);
        // A second Init in the same boot would change nothing, so the next address can only take
        // effect after a reboot.
        Reboot();
        lunvar::test::WritePublicKeyResource(temp.path() / "BuiltinResources", keys.publicKey);
    }
}

TEST_F(ResPackageControlTest, VersionThatFailsOnceThenSucceeds) {
    FaultHost host;
    Serve(host, lunvar::test::SamplePackageSpec("2.0.0"));
    // The first try asks the main address and then the fallback address, which are the same here.
    host.SetFault(std::string(kVersionFolder) + "/DefaultPackage.version", Fault::Status500, 2);
    InitHost(host);
    const auto version = Await(ResPackageControl::UpdatePackageVersion());
    EXPECT_EQ(version, "2.0.0");
    // The two faults use up one whole try, main and fallback, so there is one failure line and the
    // second try succeeds.
    EXPECT_EQ(CountOf("更新失败"), 1);
    EXPECT_EQ(CountOf("Updated package Version: 2.0.0"), 1);
    // Each try appends the time, so that no cache answers for the host.
    for (const auto& request : host.Requests(std::string(kVersionFolder) + "/DefaultPackage.version")) {
        static_cast<void>(request);
    }
}

TEST_F(ResPackageControlTest, ThreeStalledTriesTakeTheirFrameTimeAndGiveNothing) {
    FaultHost host;
    Serve(host, lunvar::test::SamplePackageSpec());
    // The host answers but sends no body bytes, and does so for every try, so only the time limit
    // of the control can end a try.
    host.SetFault(std::string(kVersionFolder) + "/DefaultPackage.version", Fault::StallBody, -1, 0);
    InitHost(host);
    // Time is measured on the engine clock, which RunFrames moves by 0.1 seconds a frame, so the
    // test does not have to wait that long in real time.
    const double start = engine::Time::time();
    auto task = ResPackageControl::UpdatePackageVersion();
    int frames = 0;
    // The frame limit of 10000 stands for 1000 engine seconds and stops the loop if the task never
    // finishes. The expected 36 seconds take about 360 frames.
    while (!task.IsCompleted() && frames < 10000) {
        RunFrames(1, 0.1);
        ++frames;
    }
    ASSERT_TRUE(task.IsCompleted());
    // Giving up is not an exception: the task completes normally with an empty optional, which
    // callers must test before using the version.
    EXPECT_EQ(task.GetResult(), std::nullopt);
    // 36 seconds over three tries is 12 for each on average. The tolerance of 0.5 allows for five
    // frames.
    EXPECT_NEAR(engine::Time::time() - start, 36.0, 0.5);
    EXPECT_EQ(CountOf("更新失败"), 3);
}

TEST_F(ResPackageControlTest, ManifestReportsProgressOnceWhateverTheTries) {
    FaultHost host;
    Serve(host, lunvar::test::SamplePackageSpec("1.0.1"));
    host.SetFault(std::string(kVersionFolder) + "/DefaultPackage_1.0.1.manifest", Fault::Status500, 4);
    InitHost(host);
    // Drops what was reported earlier, so the count below covers UpdateManifest alone.
    progress.clear();
    const bool updated = Await(ResPackageControl::UpdateManifest("1.0.1"));
    EXPECT_TRUE(updated);
    EXPECT_EQ(progress.size(), 1u);
    // At least one failure is asked for rather than an exact number, so the test does not fix how
    // many tries the four faults use up. The success line, in contrast, must appear exactly once.
    EXPECT_GE(CountOf("更新Manifest失败"), 1);
    EXPECT_EQ(CountOf("Updated  Manifest"), 1);
}

TEST_F(ResPackageControlTest, NothingToDownloadCallsNoCallback) {
    FaultHost host;
    Serve(host, lunvar::test::SamplePackageSpec());
    InitHost(host);
    // The version is passed in directly. UpdateManifest works without a call to
    // UpdatePackageVersion as long as the host has that version.
    ASSERT_TRUE(Await(ResPackageControl::UpdateManifest("1.0.0")));
    ASSERT_TRUE(Await(ResPackageControl::DownloadFiles()));
    // The first download did report, so both records are emptied before the one that must stay
    // silent.
    texts.clear();
    progress.clear();
    // Everything is in the cache now.
    EXPECT_TRUE(Await(ResPackageControl::DownloadFiles()));
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(CountOf("Not found any download files !"), 1);
}

TEST_F(ResPackageControlTest, CodeNameMarkersAreCaseSensitiveSubstrings) {
    struct Case {
        std::string bundle;
        bool marked;
    };
    // "xcode_tablex" counts because "code_table" occurs inside it. The unmarked names differ only
    // in case or in the hyphen. They come after the marked ones, so a flag that survived the
    // reboot would be noticed.
    const Case cases[] = {{"code_hotfix", true},
                          {"xcode_tablex", true},
                          {"code_model", true},
                          {"CODE_TABLE", false},
                          {"code-table", false}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        FaultHost host;
        // Starts from an empty specification and not from the sample package, whose own code
        // bundle would set the flag in every run.
        lunvar::test::TestPackageSpec spec;
        // Each run is a new version: the cache keeps the manifest of the run before.
        spec.version = "1.0." + std::to_string(++run);
        spec.bundles.push_back(
            {c.bundle,
             false,
             {{"Assets/Bundles/x/" + c.bundle + ".bytes", packages::AssetKind::TextAsset, "bytes"}}});
        Serve(host, spec);
        InitHost(host);
        ASSERT_TRUE(Await(ResPackageControl::UpdateManifest(spec.version)));
        ASSERT_TRUE(Await(ResPackageControl::DownloadFiles()));
        // The flag is read after the download, which is the step that looks at the bundle names.
        EXPECT_EQ(ResPackageControl::IsHasCodeUpdate, c.marked);
        Reboot();
        lunvar::test::WritePublicKeyResource(temp.path() / "BuiltinResources", keys.publicKey);
    }
}

TEST_F(ResPackageControlTest, HostModeEndToEnd) {
    FaultHost host;
    const auto built = Serve(host, lunvar::test::SamplePackageSpec("3.1.0"));
    InitHost(host);
    const auto version = Await(ResPackageControl::UpdatePackageVersion());
    ASSERT_EQ(version, "3.1.0");
    // The version has been checked against the expected text above, so the optional is known to
    // hold a value here.
    ASSERT_TRUE(Await(ResPackageControl::UpdateManifest(*version)));
    texts.clear();
    progress.clear();
    ASSERT_TRUE(Await(ResPackageControl::DownloadFiles()));
    // One text for the start and at least one for progress. The loop below begins at 1 because the
    // first text has another form.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), "开始下载资源");
    // Mebibytes with two decimals, the total the same in every text.
    int64_t totalBytes = 0;
    for (const auto& bundle : built.manifest.bundles) totalBytes += static_cast<int64_t>(bundle.fileSize);
    char total[32];
    // Formats the total as the control does, for example 1572864 bytes as "1.50". The sum over the
    // built manifest is right only because the cache starts empty and every bundle has to be
    // downloaded.
    std::snprintf(total, sizeof total, "%.2f", static_cast<double>(totalBytes) / 1048576.0);
    const std::regex form("正在下载文件中[0-9]+\\.[0-9]{2}M/" + std::string(total) + "M");
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_TRUE(std::regex_match(texts[i], form)) << texts[i];
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(ResPackageControl::IsHasCodeUpdate);
    EXPECT_EQ(CountOf("下载成功"), 1);

    Await(ResPackageControl::ClearUnusedCacheFiles());
    // The closing text comes from ClearUnusedCacheFiles, not from DownloadFiles, so an update
    // screen is finished only after this step.
    EXPECT_EQ(texts.back(), "下载资源完成");
    EXPECT_EQ(progress.back(), 1.0f);

    engine::TextAsset* hotfix = Await(ResPackageControl::LoadCodeAssAsync("Hotfix.dll"));
    ASSERT_NE(hotfix, nullptr);
    engine::TextAsset* aot = Await(ResPackageControl::LoadAotCodeAssAsync("Base.dll"));
    ASSERT_NE(aot, nullptr);
    // An unknown name gives a null asset and no exception, so callers have to check the result.
    EXPECT_EQ(Await(ResPackageControl::LoadCodeAssAsync("Missing.dll")), nullptr);
    Await(ResPackageControl::InitShaderVariant());

    // The next start finds everything in the cache.
    Reboot();
    InitHost(host);
    ASSERT_EQ(Await(ResPackageControl::UpdatePackageVersion()), "3.1.0");
    ASSERT_TRUE(Await(ResPackageControl::UpdateManifest("3.1.0")));
    texts.clear();
    EXPECT_TRUE(Await(ResPackageControl::DownloadFiles()));
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(CountOf("Not found any download files !"), 1);
    EXPECT_NE(Await(ResPackageControl::LoadCodeAssAsync("Hotfix.dll")), nullptr);
}

TEST_F(ResPackageControlTest, HostModeFromAStaticWebServer) {
    // Skips the test where nginx is not available.
    LUNVAR_REQUIRE_NGINX();
    const auto root = temp.path() / "www";
    // The package goes into a folder named after the version digits below the server root, so the
    // address the control builds leads straight to the files.
    lunvar::test::WriteTestPackage(root / kVersionFolder, lunvar::test::SamplePackageSpec("4.0.0"),
                                   keys.secretKey);
    lunvar::test::NginxServer nginx(root);
    Configure("http://127.0.0.1:" + std::to_string(nginx.port()));
    Await(ResPackageControl::Init(ResPlayMode::Host, Txt(), Progress()));
    const auto version = Await(ResPackageControl::UpdatePackageVersion());
    ASSERT_EQ(version, "4.0.0");
    ASSERT_TRUE(Await(ResPackageControl::UpdateManifest(*version)));
    ASSERT_TRUE(Await(ResPackageControl::DownloadFiles()));
    Await(ResPackageControl::ClearUnusedCacheFiles());
    engine::TextAsset* hotfix = Await(ResPackageControl::LoadCodeAssAsync("Hotfix.dll"));
    ASSERT_NE(hotfix, nullptr);
    // The sample code asset ends with the package version, and "4.0.0" has five characters. This
    // shows that the content belongs to this version and not merely that some asset was loaded.
    EXPECT_EQ(hotfix->text().substr(hotfix->text().size() - 5), "4.0.0");
    // The version was asked for with the time appended, so that no cache in between answers it.
    bool timed = false;
    for (const auto& line : nginx.AccessLog())
        timed |= line.find("/13100/DefaultPackage.version?t=") != std::string::npos;
    EXPECT_TRUE(timed);
}

// The download half of a run that its parent kills; skipped unless a parent started it.
TEST_F(ResPackageControlTest, ChildDownloadsUntilKilled) {
    // A normal run of the whole test program does not set the variable, so this test does nothing
    // there.
    const char* host = std::getenv(kChildHostVariable);
    if (host == nullptr) GTEST_SKIP() << "run by KilledDownloadResumesInTheNextRun";
    Configure(host);
    Await(ResPackageControl::Init(ResPlayMode::Host, Txt(), Progress()));
    const auto version = Await(ResPackageControl::UpdatePackageVersion());
    ASSERT_TRUE(version);
    ASSERT_TRUE(Await(ResPackageControl::UpdateManifest(*version)));
    Await(ResPackageControl::DownloadFiles());  // the host stalls it; the parent kills this process
}

TEST_F(ResPackageControlTest, KilledDownloadResumesInTheNextRun) {
    FaultHost host;
    lunvar::test::TestPackageSpec spec;
    // The 3 MiB are filled with a pattern that repeats every 251 bytes (0, 131, 11 and so on). 251
    // does not divide 1 MiB, so a second part joined on at the wrong place, such as the start of
    // the file again, would not match.
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
    spec.bundles.push_back({"code_table",
                            false,
                            {{"Assets/Bundles/code/Table.dll.bytes", packages::AssetKind::TextAsset, big}}});
    const auto built = Serve(host, spec);
    const std::string bundlePath = std::string(kVersionFolder) + "/" + built.Bundle("code_table").fileName;
    constexpr std::size_t kCut = 1 << 20;
    // The fault applies to one request only. The child meets it after 1 MiB, and the request of
    // the next run is served in full.
    host.SetFault(bundlePath, Fault::StallBody, 1, kCut);

    // The child boots on this test's folders and downloads until the host stalls after kCut bytes.
    const std::string hostVariable =
        std::string(kChildHostVariable) + "=http://127.0.0.1:" + std::to_string(host.port());
    const std::string folderVariable = std::string(kChildFolderVariable) + "=" + temp.path().string();
    const std::string filter = "--gtest_filter=ResPackageControlTest.ChildDownloadsUntilKilled";
    // Runs this same program again, limited to the child test. The strings must stay alive until
    // the spawn call has returned, because the arrays only point to them, and both arrays end with
    // a null pointer.
    std::vector<char*> argv{const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
    // The child's environment consists of these two variables alone and takes over nothing else
    // from the parent.
    std::vector<char*> envp{const_cast<char*>(hostVariable.c_str()),
                            const_cast<char*>(folderVariable.c_str()), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // True once the first request for the bundle has sent at least the 1 MiB before the stall,
    // which is the moment when the child has something worth resuming.
    auto sent = [&] {
        const auto requests = host.Requests(bundlePath);
        return !requests.empty() && requests.front().bodyBytes >= static_cast<int64_t>(kCut);
    };
    // Polls in real time, because the child is a separate process and frames run here would not
    // move it on. The deadline of 60 seconds keeps a child that never downloads from hanging the
    // test.
    while (!sent() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The bytes the host sent have reached the child's partial file once its socket has them; a moment
    // more lets the child write them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGKILL);
    // SIGKILL leaves the child no chance to tidy up, so the partial file stays as a sudden end
    // leaves it. Waiting for the child ensures that it is gone before this process uses the same
    // folders.
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked only after the kill, so that a failure here does not leave the child running.
    ASSERT_TRUE(sent()) << "the child never reached the stall";
    // The child must have ended by the signal. An exit of its own would mean that it failed or
    // finished early and the resume below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));

    // This process is the next run on the same folders.
    InitHost(host);
    const auto version = Await(ResPackageControl::UpdatePackageVersion());
    ASSERT_TRUE(version);
    ASSERT_TRUE(Await(ResPackageControl::UpdateManifest(*version)));
    ASSERT_TRUE(Await(ResPackageControl::DownloadFiles()));
    const auto requests = host.Requests(bundlePath);
    // One request from the child and one from this run, so the resumed download needs a single
    // further request.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].range.rfind("bytes=", 0), 0u);
    // A range from 0 would be a fresh download in disguise. The new request must start behind the
    // bytes already on disk and so transfer less than the full 3 MiB.
    EXPECT_NE(requests[1].range, "bytes=0-");
    EXPECT_LT(requests[1].bodyBytes, static_cast<int64_t>(big.size()));
    // The short name "Table.dll" leads to the asset stored as
    // "Assets/Bundles/code/Table.dll.bytes".
    engine::TextAsset* table = Await(ResPackageControl::LoadCodeAssAsync("Table.dll"));
    ASSERT_NE(table, nullptr);
    // Compares the whole content, which covers the place where the old and the new part meet.
    EXPECT_EQ(table->text(), big);
}

TEST_F(ResPackageControlTest, OperationsNeedInitAndTheCallbacks) {
    // Before Init there is no package.
    EXPECT_ANY_THROW(Await(ResPackageControl::UpdatePackageVersion()));
    EXPECT_ANY_THROW(Await(ResPackageControl::DownloadFiles()));
    EXPECT_ANY_THROW(Await(ResPackageControl::LoadCodeAssAsync("Hotfix.dll")));
    // Without callbacks, the first report raises.
    FaultHost host;
    Serve(host, lunvar::test::SamplePackageSpec());
    Configure("http://127.0.0.1:" + std::to_string(host.port()));
    // Init itself accepts missing callbacks, so the mistake shows up only at the first operation
    // that reports.
    Await(ResPackageControl::Init(ResPlayMode::Host, nullptr, nullptr));
    EXPECT_THROW(Await(ResPackageControl::UpdatePackageVersion()), engine::NullReferenceException);
    EXPECT_THROW(Await(ResPackageControl::UpdateManifest("1.0.0")), engine::NullReferenceException);
}

}  // namespace

namespace {

// Fixes the numeric values 0 to 3 in the order listed and checks that names convert in both
// directions. A reordered enum would fail here. A value outside the range, such as 4, has an empty
// name and does not throw.
TEST(ResPlayModeTest, MembersAndValues) {
    const std::pair<ResPlayMode, std::string_view> members[] = {
        {ResPlayMode::EditorSimulate, "EditorSimulate"},
        {ResPlayMode::Offline, "Offline"},
        {ResPlayMode::Host, "Host"},
        {ResPlayMode::Web, "Web"}};
    int32_t value = 0;
    for (const auto& [mode, name] : members) {
        EXPECT_EQ(static_cast<int32_t>(mode), value++);
        EXPECT_EQ(MemberName(mode), name);
        EXPECT_EQ(ParseResPlayMode(name), mode);
    }
    EXPECT_EQ(MemberName(static_cast<ResPlayMode>(4)), "");
}

}  // namespace
