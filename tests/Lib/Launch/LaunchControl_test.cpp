// The launch as the client runs it, in process: the shipped launch scene and package, the program's own
// module descriptions and the downloaded code modules, from the start hook to the world.
#include "Lib/Launch/LaunchControl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "Lib/Base/BaseModule.h"
#include "Lib/Base/GameDefine.h"
#include "Lib/Base/GamePackConfig.h"
#include "Lib/Base/Res/ResPackageControl.h"
#include "Lib/Launch/AOTGenericReferences.h"
#include "Lib/Launch/LaunchModule.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/Metadata.h"
#include "platform/hotload/ModuleLoader.h"
#include "platform/packages/ResourcePackage.h"
#include "support/ConsoleFixture.h"
#include "support/FreePort.h"
#include "support/LogSpy.h"
#include "support/NginxServer.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuiltContent = LUNVAR_BUILT_CONTENT;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class T>
T* Find(const engine::Scene& scene) {
    for (engine::SceneObject* root : scene.GetRootSceneObjects()) {
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    }
    return nullptr;
}

// What the build's "GamePackConfig" says, where the launch looks.
struct Config {
    const char* platformType = "PC";
    const char* sdkType = "Official";
    const char* resLoadMode = "Offline";
    std::string resHostAddress = "http://127.0.0.1:1/res";
};

class LaunchControlTest : public lunvar::test::ConsoleTest {
protected:
    engine::BootOptions Options() override {
        engine::BootOptions options = ConsoleTest::Options();
        options.isEditor = isEditor;
        options.isDevelopmentBuild = isDevelopmentBuild;
        // The shipped content as the installed client has it, in the test's own folders.
        // Copied once; a reboot finds the folders as the first boot left them.
        if (fs::exists(options.dataPath / "Scenes")) return options;
        fs::copy(kBuiltContent / "Scenes", options.dataPath / "Scenes", fs::copy_options::recursive);
        fs::copy(kBuiltContent / "Packages", options.dataPath / "Packages", fs::copy_options::recursive);
        fs::copy(kBuiltContent / "BuiltinResources", options.builtinResourcesPath,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        nlohmann::ordered_json config = nlohmann::ordered_json::parse(
            ReadFile(kBuiltContent / "BuiltinResources" / "GamePackConfig.json"));
        config["platformType"] = this->config.platformType;
        config["sdkType"] = this->config.sdkType;
        config["resLoadMode"] = this->config.resLoadMode;
        config["resHostAddress"] = this->config.resHostAddress;
        std::ofstream(options.builtinResourcesPath / "GamePackConfig.json") << config.dump(4);
        // A listener port of the test's own, so that launches run side by side.
        const fs::path settingsFile = options.builtinResourcesPath / "CDebugSettings.json";
        auto settings = nlohmann::ordered_json::parse(ReadFile(settingsFile));
        settings["_port"] = lunvar::test::FreePort();
        std::ofstream(settingsFile) << settings.dump(4);
        return options;
    }

    // Boots and loads the launch scene; the launch starts with the first frame.
    void Start() {
        ConsoleTest::SetUp();
        RegisterBaseModule();
        RegisterLaunchModule();
        // As the client does: the world the launch enters carries the fog of war.
        RegisterFogOfWarModule();
        scene = &engine::SceneManager::LoadScene(temp.path() / "Data" / "Scenes" / "Launch.json");
        launcher = Find<LaunchControl>(*scene);
        ASSERT_NE(launcher, nullptr);
    }
    void SetUp() override {}
    void TearDown() override {
        if (engine::Engine::IsBooted()) ConsoleTest::TearDown();
    }

    // Frames of 0.1 s until the world exists or the pop-up shows, at most seconds of them. Each frame
    // also lets 2 ms of real time pass, for the host's answers.
    void RunUntilSettled(double seconds = 60) {
        for (double t = 0; t < seconds && !Settled(); t += 0.1) {
            RunFrames(1, 0.1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // An editor's or a development build's program has the game code already: here the staged modules,
    // loaded before the launch.
    static void PreloadCode() {
        for (const char* name : {"Table", "Model", "Hotfix"}) {
            const std::string bytes = ReadFile(fs::path(LUNVAR_STAGED_PACKAGE_SOURCE) / "code" /
                                               (std::string(name) + ".dll.bytes"));
            hotload::ModuleLoader::Load(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                hotload::LoadOptions{false});
        }
    }
    bool Settled() const {
        return engine::SceneObject::Find("[World]") != nullptr || Popup().sceneObject().activeSelf();
    }

    LaunchPopupView& Popup() const { return *Find<LaunchPopupView>(*scene); }
    LaunchLoadView& LoadView() const { return *Find<LaunchLoadView>(*scene); }

    std::vector<std::string> Messages() const {
        std::vector<std::string> result;
        for (const auto& record : Records()) result.push_back(record.message);
        return result;
    }
    bool Logged(const std::string& message) const {
        const auto messages = Messages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
    bool LoggedStartingWith(const std::string& prefix) const {
        for (const auto& m : Messages()) {
            if (m.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    static bool CodeLoaded() {
        return engine::TypeRegistry::IsRegistered("Table") || engine::TypeRegistry::IsRegistered("Model") ||
               engine::TypeRegistry::IsRegistered("Hotfix");
    }
    static bool AllCodeLoaded() {
        return engine::TypeRegistry::IsRegistered("Table") && engine::TypeRegistry::IsRegistered("Model") &&
               engine::TypeRegistry::IsRegistered("Hotfix");
    }

    void ExpectInWorld() {
        ASSERT_NE(engine::SceneObject::Find("[World]"), nullptr) << ::testing::PrintToString(Messages());
        EXPECT_FALSE(Popup().sceneObject().activeSelf());
        EXPECT_FALSE(launcher->LaunchCam->sceneObject().activeSelf());
        EXPECT_FALSE(launcher->EventSystem->sceneObject().activeSelf());
        EXPECT_FALSE(launcher->EventSystem->enabled());
        EXPECT_EQ(engine::SceneObject::Find("[World]")->scene()->name(), "KeepAcrossSceneLoads");
    }

    Config config;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
    lunvar::test::LogSpy spy;
    engine::Scene* scene = nullptr;
    LaunchControl* launcher = nullptr;
};

TEST_F(LaunchControlTest, OfflineRunsFromTheShippedPackageIntoTheWorld) {
    Start();
    RunFrames(1, 0.25);
    // The settings of the start hook; a desktop keeps the device screen's defaults.
    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::SystemSetting);
    EXPECT_TRUE(engine::Screen::multiTouchEnabled());
    // The build pack is logged before the splash, which is up while the loading view waits hidden.
    EXPECT_TRUE(Logged("Release"));
    EXPECT_TRUE(Find<GameAdviceView>(*scene)->sceneObject().activeSelf());
    EXPECT_FALSE(LoadView().sceneObject().activeSelf());
    EXPECT_EQ(LoadView().CurPer, 1.0f);
    EXPECT_EQ(LoadView().ProgressTxt->text(), "初始化中");

    RunUntilSettled();
    ExpectInWorld();
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Offline);
    EXPECT_TRUE(Logged("是否需要更新代码 True"));
    EXPECT_FALSE(Logged("是否需要更新代码 False"));
    EXPECT_TRUE(AllCodeLoaded());
    for (const auto& name : AOTGenericReferences::PatchedAOTAssemblyList)
        EXPECT_TRUE(hotload::Metadata::IsSupplemented(name)) << name;
    EXPECT_EQ(LoadView().ProgressTxt->text(), "代码更新");
    // The world's own code starts it.
    RunFrames(2, 0.25);
    EXPECT_TRUE(LoggedStartingWith("世界已开始")) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(spy.Messages(engine::LogKind::Error).empty())
        << ::testing::PrintToString(spy.Messages(engine::LogKind::Error));
    EXPECT_TRUE(spy.Messages(engine::LogKind::Exception).empty())
        << ::testing::PrintToString(spy.Messages(engine::LogKind::Exception));
}

TEST_F(LaunchControlTest, MobileMachineKeepsTheScreenOnInLandscape) {
    GameDefine::IsMachineMobile = true;
    Start();
    RunFrames(1, 0.25);
    GameDefine::IsMachineMobile = false;
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    EXPECT_FALSE(engine::Screen::multiTouchEnabled());
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::AutoRotation);
    EXPECT_FALSE(engine::Screen::autorotateToPortrait());
    EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown());
    EXPECT_TRUE(engine::Screen::autorotateToLandscapeLeft());
    EXPECT_TRUE(engine::Screen::autorotateToLandscapeRight());
}

// Editor and development builds skip the descriptions and the code, and still enter the world.
struct SkipCase {
    const char* name;
    bool editor;
    bool development;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchSkipsCode : public LaunchControlTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(LaunchSkipsCode, EntersTheWorldWithoutLoadingCode) {
    isEditor = GetParam().editor;
    isDevelopmentBuild = GetParam().development;
    Start();
    PreloadCode();
    // In the editor the scene's mode counts; the shipped package is what this test has.
    launcher->PlayMode = ResPlayMode::Offline;
    RunUntilSettled();
    ExpectInWorld();
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Offline);
    EXPECT_TRUE(Logged("是否需要更新代码 False"));
    EXPECT_FALSE(Logged("是否需要更新代码 True"));
    EXPECT_TRUE(hotload::Metadata::Supplemented().empty());
    EXPECT_NE(LoadView().ProgressTxt->text(), "代码更新");
    RunFrames(2, 0.25);
    EXPECT_TRUE(LoggedStartingWith("世界已开始"));
}

INSTANTIATE_TEST_SUITE_P(Builds, LaunchSkipsCode,
                         ::testing::Values(SkipCase{"Editor", true, false},
                                           SkipCase{"Development", false, true},
                                           SkipCase{"DevelopmentEditor", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchControlTest, EditorKeepsTheScenesModeWhateverTheConfigurationSays) {
    isEditor = true;
    config.resLoadMode = "Host";
    Start();
    PreloadCode();
    launcher->PlayMode = ResPlayMode::Offline;
    RunUntilSettled();
    ExpectInWorld();
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Offline);
}

// The Brakel and KavvoPC channels never contact the host, whatever the configuration says.
struct ChannelCase {
    const char* sdkType;
    bool brakelClientSupplemented;
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << c.sdkType;
}

class LaunchChannel : public LaunchControlTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(LaunchChannel, RunsOfflineAndSupplementsItsModules) {
    LUNVAR_REQUIRE_NGINX();
    lunvar::test::NginxServer host(temp.path());
    config.sdkType = GetParam().sdkType;
    config.resLoadMode = "Host";
    config.resHostAddress = host.Url("res");
    Start();
    RunUntilSettled();
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Offline);
    EXPECT_TRUE(host.AccessLog().empty()) << ::testing::PrintToString(host.AccessLog());
    const auto supplemented = hotload::Metadata::Supplemented();
    for (const auto& name : AOTGenericReferences::PatchedAOTAssemblyList)
        EXPECT_TRUE(hotload::Metadata::IsSupplemented(name)) << name;
    // This build has no Brakel client library, so the runtime refuses its description: one error line.
    const auto errors = spy.Messages(engine::LogKind::Error);
    const std::vector<std::string> expected =
        GetParam().brakelClientSupplemented
            ? std::vector<std::string>{std::string(LaunchControl::BrakelClientAssembly) +
                                       " ATO dll 加载出问题"}
            : std::vector<std::string>{};
    EXPECT_EQ(errors, expected);
    ExpectInWorld();
}

INSTANTIATE_TEST_SUITE_P(Channels, LaunchChannel,
                         ::testing::Values(ChannelCase{"Brakel", true}, ChannelCase{"KavvoPC", false}),
                         [](const auto& info) { return std::string(info.param.sdkType); });

TEST_F(LaunchControlTest, HostModeDownloadsTheNewerPackageThenEntersTheWorld) {
    LUNVAR_REQUIRE_NGINX();
    // The newer package in the folder an Android release configuration asks its host for.
    lunvar::test::NginxServer host(LUNVAR_TEST_PACKAGES);
    config.platformType = "Android";
    config.resLoadMode = "Host";
    config.resHostAddress = host.Url("");
    Start();
    RunUntilSettled(120);
    ExpectInWorld();
    EXPECT_EQ(ResPackageControl::ResMode(), ResPlayMode::Host);
    EXPECT_EQ(ResPackageControl::DefaultPackage->GetPackageVersion(), "2.0.0");
    EXPECT_TRUE(Logged("是否需要更新代码 True"));
    EXPECT_TRUE(AllCodeLoaded());
    // The bundles that changed came from the host.
    const auto log = host.AccessLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find(".bundle") != std::string::npos;
    })) << ::testing::PrintToString(log);
    RunFrames(2, 0.25);
    EXPECT_TRUE(LoggedStartingWith("世界已开始"));
}

// A host that refuses connections fails each try at once; one that takes the connection and never
// answers lets each try run out its time, 6, 12 and 18 s of frame time.
struct HostDownCase {
    const char* name;
    bool held;
};

void PrintTo(const HostDownCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchHostDown : public LaunchControlTest, public ::testing::WithParamInterface<HostDownCase> {};

TEST_P(LaunchHostDown, ThreeTriesThenThePopup) {
    // A listening socket that never accepts: connections wait in its backlog unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    if (GetParam().held) {
        ASSERT_EQ(::listen(listener, 16), 0);
    }
    config.resLoadMode = "Host";
    config.resHostAddress = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/res";
    Start();
    if (GetParam().held) {
        RunUntilSettled(30);
        EXPECT_FALSE(Popup().sceneObject().activeSelf()) << "the three tries take 36 s of frame time";
    }
    RunUntilSettled(60);
    ::close(listener);
    ASSERT_TRUE(Popup().sceneObject().activeSelf());
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "更新失败"), 3)
        << ::testing::PrintToString(messages);
    // The loading view stays beside the pop-up, and the launch ends there.
    EXPECT_TRUE(LoadView().sceneObject().activeSelf());
    const auto count = Records().size();
    RunFrames(20, 0.25);
    EXPECT_EQ(Records().size(), count);
    EXPECT_EQ(engine::SceneObject::Find("[World]"), nullptr);
    EXPECT_FALSE(LoggedStartingWith("是否需要更新代码 "));
    EXPECT_FALSE(CodeLoaded());
    EXPECT_TRUE(launcher->EventSystem->enabled());
    EXPECT_TRUE(spy.Messages(engine::LogKind::Exception).empty());
    // Its only button quits.
    EXPECT_TRUE(Popup().Btn->Click());
    EXPECT_TRUE(engine::Application::quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Hosts, LaunchHostDown,
                         ::testing::Values(HostDownCase{"Refused", false}, HostDownCase{"Held", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchControlTest, ShutdownDuringTheUpdateLeavesTheNextBootClean) {
    // A host that takes the connection and never answers: the launch waits in its first try.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    config.resLoadMode = "Host";
    config.resHostAddress = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/res";
    Start();
    RunUntilSettled(5);
    ASSERT_FALSE(Settled());
    Reboot();
    ::close(listener);
    // Nothing of the first launch runs on in the new boot.
    RunFrames(40, 0.25);
    EXPECT_EQ(engine::SceneObject::Find("[World]"), nullptr);
    EXPECT_EQ(ResPackageControl::DefaultPackage, nullptr);
    EXPECT_FALSE(CodeLoaded());
}

TEST_F(LaunchControlTest, TamperedCodeAssetShowsThePopupAndLoadsNothing) {
    Start();
    // Each bundle file holding the first code module gets one byte changed.
    int tampered = 0;
    for (const auto& entry : fs::directory_iterator(temp.path() / "Data" / "Packages" / "DefaultPackage")) {
        if (entry.path().filename().string().find("code_table") == std::string::npos) continue;
        std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(100);
        const char c = static_cast<char>(file.get());
        file.seekp(100);
        file.put(static_cast<char>(c ^ 0x5a));
        ++tampered;
    }
    ASSERT_GT(tampered, 0);
    RunUntilSettled();
    EXPECT_TRUE(Popup().sceneObject().activeSelf());
    RunFrames(8, 0.25);
    EXPECT_FALSE(CodeLoaded());
    EXPECT_EQ(engine::SceneObject::Find("[World]"), nullptr);
    EXPECT_FALSE(LoggedStartingWith("是否需要更新代码 "));
    // The error also reaches the engine log, as an unobserved failure.
    EXPECT_FALSE(spy.Messages(engine::LogKind::Exception).empty());
}

TEST_F(LaunchControlTest, RefusedDescriptionLogsOneErrorAndTheLaunchGoesOn) {
    Start();
    // A description supplemented already is refused when the launch offers it again.
    const std::string base = ReadFile(fs::path(LUNVAR_CODE_AOT_DIR) / "Base.dll.bytes");
    ASSERT_EQ(hotload::Metadata::Supplement(
                  std::span(reinterpret_cast<const std::uint8_t*>(base.data()), base.size()),
                  hotload::SupplementMode::Superset),
              hotload::SupplementResult::Ok);
    RunUntilSettled();
    ExpectInWorld();
    const auto errors = spy.Messages(engine::LogKind::Error);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Base.dll ATO dll 加载出问题"), 1)
        << ::testing::PrintToString(errors);
    EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Logged("是否需要更新代码 True"));
    EXPECT_TRUE(AllCodeLoaded());
}

TEST_F(LaunchControlTest, MissingSceneFieldShowsThePopupAndReportsTheError) {
    Start();
    launcher->AdviceView = nullptr;
    RunUntilSettled(10);
    EXPECT_TRUE(Popup().sceneObject().activeSelf());
    const auto exceptions = spy.Messages(engine::LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u) << ::testing::PrintToString(exceptions);
    EXPECT_EQ(engine::SceneObject::Find("[World]"), nullptr);
}

// Errors of other steps end the launch the same way: the pop-up, and one report in the engine log.
struct FailureCase {
    const char* name;
    bool editor;
    void (*prepare)(LaunchControl& launcher, const fs::path& builtin);
    const char* message;  // a part of the report
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchFails : public LaunchControlTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LaunchFails, ShowsThePopupAndReportsTheError) {
    isEditor = GetParam().editor;
    Start();
    GetParam().prepare(*launcher, temp.path() / "BuiltinResources");
    RunUntilSettled(20);
    EXPECT_TRUE(Popup().sceneObject().activeSelf());
    RunFrames(4, 0.25);
    const auto exceptions = spy.Messages(engine::LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u) << ::testing::PrintToString(exceptions);
    EXPECT_NE(exceptions[0].find(GetParam().message), std::string::npos) << exceptions[0];
    EXPECT_EQ(engine::SceneObject::Find("[World]"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Steps, LaunchFails,
                         ::testing::Values(FailureCase{"NoPackConfiguration", false,
                                                       [](LaunchControl&, const fs::path& builtin) {
                                                           fs::remove(builtin / "GamePackConfig.json");
                                                       },
                                                       "NullReferenceException"},
                                           FailureCase{"PlayModeTheControllerRefuses", true,
                                                       [](LaunchControl& launcher, const fs::path&) {
                                                           launcher.PlayMode = ResPlayMode::Web;
                                                       },
                                                       "resMode"},
                                           FailureCase{"NoEventSystem", false,
                                                       [](LaunchControl& launcher, const fs::path&) {
                                                           launcher.EventSystem = nullptr;
                                                       },
                                                       "NullReferenceException"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AOTGenericReferences, ListsTheProgramModulesInOrdinalOrderBaseFirst) {
    const auto& list = AOTGenericReferences::PatchedAOTAssemblyList;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "Base.dll");
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (const auto& name : list) EXPECT_TRUE(name.ends_with(".dll")) << name;
    EXPECT_EQ(std::count(list.begin(), list.end(), std::string(LaunchControl::BrakelClientAssembly)), 0);
}

}  // namespace
