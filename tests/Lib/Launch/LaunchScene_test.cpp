// The launch scene as shipped: its four views are authored completely and work on the real objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include "apps/lunvar/LaunchOptions.h"

#include "Lib/Base/BaseModule.h"
#include "Lib/Base/GamePackConfig.h"
#include "Lib/Base/Util/Util.h"
#include "Lib/Launch/GameAdviceView.h"
#include "Lib/Launch/LaunchControl.h"
#include "Lib/Launch/LaunchLoadView.h"
#include "Lib/Launch/LaunchModule.h"
#include "Lib/Launch/LaunchPopupView.h"
#include "Lib/Launch/SetWindowTitle.h"
#include "platform/engine/Application.h"
#include "platform/engine/Button.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Text.h"
#include "platform/engine/Utf.h"
#include "platform/win32/Window.h"
#include "support/EngineFixture.h"
#include "support/FreePort.h"
#include "support/LogSpy.h"

namespace {

// Returns the first T under the scene's roots, taken in root order, or null when none holds one.
// The true argument lets the search reach inactive objects; the popup and the advice view are
// inactive at load and would be missed without it.
template <class T>
T* Find(const engine::Scene& scene) {
    for (engine::SceneObject* root : scene.GetRootSceneObjects()) {
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    }
    return nullptr;
}

class LaunchSceneTest : public lunvar::test::EngineTest {
protected:
    // The base SetUp comes first because the code below writes into its temp folder. The settings
    // are edited in a copy there, so the source tree stays as it is. The modules are registered
    // before LoadScene, since the scene file names component types that must be known by then.
    void SetUp() override {
        EngineTest::SetUp();
        // The launcher starts logging and the launch with the first frame, as in the client.
        std::filesystem::copy(std::filesystem::path(LUNVAR_SOURCE_DIR) / "content/BuiltinResources",
                              temp.path() / "BuiltinResources", std::filesystem::copy_options::recursive);
        const auto settingsFile = temp.path() / "BuiltinResources" / "CDebugSettings.json";
        std::stringstream text;
        text << std::ifstream(settingsFile).rdbuf();
        auto settings = nlohmann::ordered_json::parse(text.str());
        // A free port replaces the authored one, so a port already in use on the machine does not
        // disturb the test.
        settings["_port"] = lunvar::test::FreePort();
        std::ofstream(settingsFile) << settings.dump(4);
        lunvar::RegisterModules();
        scene = &engine::SceneManager::LoadScene(std::filesystem::path(LUNVAR_SOURCE_DIR) /
                                                 "content/Scenes/Launch.json");
    }
    // gtest constructs the fixture before it calls SetUp, so the spy also hears what loading the
    // scene logs.
    lunvar::test::LogSpy spy;
    engine::Scene* scene = nullptr;
};

TEST_F(LaunchSceneTest, LoadsEveryViewWithItsReferencesAndNoComplaint) {
    auto* load = Find<LaunchLoadView>(*scene);
    auto* popup = Find<LaunchPopupView>(*scene);
    auto* advice = Find<GameAdviceView>(*scene);
    ASSERT_NE(load, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(advice, nullptr);
    ASSERT_TRUE(load->ProgressBarImg);
    EXPECT_EQ(load->ProgressBarImg->type, engine::Image::Type::Filled);
    EXPECT_TRUE(load->ProgressTxt);
    EXPECT_TRUE(load->sceneObject().activeInHierarchy());  // created at load, so the launch keeps its values
    EXPECT_TRUE(popup->Btn);
    EXPECT_FALSE(popup->sceneObject().activeSelf());
    EXPECT_TRUE(advice->contentTxt);
    EXPECT_FALSE(advice->contentTxt->text().empty());
    EXPECT_TRUE(advice->publishingTxt);
    EXPECT_FALSE(advice->sceneObject().activeSelf());
    EXPECT_NE(Util::ToUiTransform(&advice->transform()), nullptr);
    auto* launcher = Find<LaunchControl>(*scene);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->sceneObject().name(), "Launcher");
    // These compare addresses: the launcher must point at the very views found in the scene, not
    // merely at some object of the right type.
    EXPECT_EQ(launcher->LoadView.Get(), load);
    EXPECT_EQ(launcher->PopupView.Get(), popup);
    EXPECT_EQ(launcher->AdviceView.Get(), advice);
    ASSERT_TRUE(launcher->LaunchCam);
    EXPECT_EQ(launcher->LaunchCam->sceneObject().name(), "LaunchCamera");
    ASSERT_TRUE(launcher->EventSystem);
    EXPECT_EQ(launcher->EventSystem->sceneObject().name(), "EventSystem");
    EXPECT_EQ(launcher->PlayMode, ResPlayMode::EditorSimulate);
    ASSERT_NE(Find<SetWindowTitle>(*scene), nullptr);
    EXPECT_EQ(Find<SetWindowTitle>(*scene)->windowTitle, "Lunvar");
    // One frame starts the components, which lets SetWindowTitle write the caption; the log checks
    // after it therefore cover loading and this first frame.
    RunFrames(1);
    EXPECT_EQ(engine::utf::ToUtf8(win32::GetWindowText(win32::GetActiveWindow())), "Lunvar");
    EXPECT_TRUE(spy.Messages(engine::LogKind::Warning).empty())
        << ::testing::PrintToString(spy.Messages(engine::LogKind::Warning));
    EXPECT_TRUE(spy.Messages(engine::LogKind::Error).empty())
        << ::testing::PrintToString(spy.Messages(engine::LogKind::Error));
    EXPECT_TRUE(spy.Messages(engine::LogKind::Exception).empty());
}

TEST_F(LaunchSceneTest, TheViewsRunTheLaunchOnTheSceneObjects) {
    auto* load = Find<LaunchLoadView>(*scene);
    auto* popup = Find<LaunchPopupView>(*scene);
    auto* advice = Find<GameAdviceView>(*scene);
    // The views alone, as the launcher drives them.
    Find<LaunchControl>(*scene)->enabled(false);
    popup->Hide();
    load->Hide();
    load->SetProgress(1);
    load->SetTxt("初始化中");
    // PopAdvice reads the configuration when the view has a publishing line, as it has here, so
    // Instance must be set first.
    auto* config = engine::Asset::Create<GamePackConfig>();
    config->sdkType = SdkType::Official;
    GamePackConfig::Instance = config;
    tasks::Task<void> splash = advice->PopAdvice();
    EXPECT_TRUE(advice->publishingTxt->sceneObject().activeInHierarchy());
    // 40 frames of 0.1 s give 4 s, past the roughly 3 s the advice takes.
    RunFrames(40, 0.1);
    ASSERT_TRUE(splash.IsCompleted());
    // GetResult throws if the task ended with an exception, which IsCompleted alone would not
    // tell.
    splash.GetResult();
    load->Show();
    // The values were set while the view was hidden; they survive Show because the view was active
    // at load and so had already been created.
    EXPECT_EQ(load->ProgressBarImg->shownFillAmount(), 1.0f);
    EXPECT_EQ(load->ProgressTxt->text(), "初始化中");

    popup->Show();
    EXPECT_TRUE(popup->Btn->Click());
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
