/*
 * Runs the load, popup and advice views on small JSON scenes and checks what they show and whether
 * the application is asked to quit. The fixture's builders write a root named View with its
 * children, load it and return the view component, so references such as View/Bar resolve by path.
 * A view is created when its object first becomes active, and several checks turn on whether that
 * happens at load or at the first Show. The advice tests also depend on the static
 * GamePackConfig::Instance and on game time, which RunFrames advances by a number of frames and a
 * step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Lib/Base/GamePackConfig.h"
#include "Lib/Launch/GameAdviceView.h"
#include "Lib/Launch/LaunchLoadView.h"
#include "Lib/Launch/LaunchModule.h"
#include "Lib/Launch/LaunchPopupView.h"
#include "platform/engine/Application.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::SceneObject;
using Json = nlohmann::ordered_json;

class LaunchViewsTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterLaunchModule();
    }
    // One root "View" holding the view component, authored as the launch scene authors it.
    SceneObject* Load(const std::string& objectJson) {
        auto& scene =
            engine::SceneManager::LoadScene(Json::parse(R"({"name": "T", "objects": [)" + objectJson + "]}"));
        return scene.GetRootSceneObjects().at(0);
    }
    // The bar is authored at 0.6 so that the emptying on creation can be told from an untouched
    // bar. A false withBar or withText leaves out the reference while the child object stays in
    // the scene.
    LaunchLoadView* LoadView(bool active, bool withBar = true, bool withText = true) {
        std::string fields = "{";
        if (withBar) fields += R"("ProgressBarImg": {"ref": "View/Bar"})";
        if (withText) fields += std::string(withBar ? ", " : "") + R"("ProgressTxt": {"ref": "View/Status"})";
        fields += "}";
        SceneObject* root = Load(R"({"name": "View", "active": )" + std::string(active ? "true" : "false") +
                                 R"(, "components": [{"type": "LaunchLoadView", "fields": )" + fields + R"(}],
            "children": [
                {"name": "Bar", "components": [{"type": "Image", "fields": {"type": "Filled", "fillAmount": 0.6}}]},
                {"name": "Status", "components": [{"type": "Text", "fields": {"text": "加载中"}}]}]})");
        return root->GetComponent<LaunchLoadView>();
    }
    static engine::Image& Bar(LaunchLoadView* view) { return *view->ProgressBarImg; }

    GamePackConfig* Config(SdkType sdk) {
        auto* config = engine::Asset::Create<GamePackConfig>();
        config->sdkType = sdk;
        // Instance is static, so the latest call decides what PopAdvice reads.
        GamePackConfig::Instance = config;
        return config;
    }
    // The view is inactive at load because PopAdvice is what shows it. All three objects carry a
    // CanvasRenderer, since Alpha reads it from the object of the component it is given.
    GameAdviceView* AdviceView(bool withPublishing = true) {
        SceneObject* root =
            Load(std::string(R"({"name": "View", "active": false, "components": [
            {"type": "CanvasRenderer"},
            {"type": "GameAdviceView", "fields": {"contentTxt": {"ref": "View/Advice"})") +
                 (withPublishing ? R"(, "publishingTxt": {"ref": "View/Publishing"})" : "") + R"(}}],
            "children": [
                {"name": "Advice", "components": [{"type": "CanvasRenderer"}, {"type": "Text", "fields": {"text": "抵制不良游戏"}}]},
                {"name": "Publishing", "components": [{"type": "CanvasRenderer"}, {"type": "Text", "fields": {"text": "出版"}}]}]})");
        return root->GetComponent<GameAdviceView>();
    }
    static float Alpha(engine::Component* c) {
        return c->sceneObject().GetComponent<engine::CanvasRenderer>()->GetAlpha();
    }
};

TEST_F(LaunchViewsTest, SetProgressKeepsTheValueAndTheBarShowsItClamped) {
    LaunchLoadView* view = LoadView(true);
    EXPECT_EQ(view->CurPer, 0.0f);  // emptied on creation
    EXPECT_EQ(Bar(view).fillAmount(), 0.0f);
    struct Case {
        float value, shown;
    };
    // Out-of-range values are stored as given and clamped for display: 1.7 stays 1.7 in CurPer and
    // fillAmount, while shownFillAmount gives 1.
    for (const Case c : {Case{-0.5f, 0.0f}, Case{1.7f, 1.0f}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}}) {
        view->SetProgress(c.value);
        EXPECT_EQ(view->CurPer, c.value);
        EXPECT_EQ(Bar(view).fillAmount(), c.value);
        EXPECT_EQ(Bar(view).shownFillAmount(), c.shown) << c.value;
    }
}

TEST_F(LaunchViewsTest, SetProgressWithoutABarRaisesAfterStoringTheValue) {
    // The spy has to exist before the view loads, because creation runs inside the load and its
    // exception goes to the log instead of to the caller.
    lunvar::test::LogSpy spy;
    LaunchLoadView* view = LoadView(true, false);
    // Its creation already failed on the missing bar, reported to the engine log.
    EXPECT_EQ(spy.Messages(engine::LogKind::Exception).size(), 1u);
    EXPECT_THROW(view->SetProgress(0.4f), engine::NullReferenceException);
    EXPECT_EQ(view->CurPer, 0.4f);
}

TEST_F(LaunchViewsTest, SetTxtShowsTheTextAndANullAsAnEmptyLine) {
    LaunchLoadView* view = LoadView(true);
    view->SetTxt("下载中 1.5MB/3MB");
    EXPECT_EQ(view->ProgressTxt->text(), "下载中 1.5MB/3MB");
    view->SetTxt(std::nullopt);
    EXPECT_EQ(view->ProgressTxt->text(), "");

    LaunchLoadView* bare = LoadView(true, true, false);
    bare->SetTxt("nothing");  // no status line: nothing happens
    EXPECT_FALSE(bare->ProgressTxt);
}

TEST_F(LaunchViewsTest, BothSettersWorkWhileHiddenAndAFirstShowEmptiesTheBar) {
    // Active at load: created then, so what is set while hidden is kept.
    LaunchLoadView* created = LoadView(true);
    created->Hide();
    EXPECT_FALSE(created->sceneObject().activeSelf());
    created->SetProgress(1);
    created->SetTxt("初始化中");
    created->Show();
    EXPECT_TRUE(created->sceneObject().activeInHierarchy());
    EXPECT_EQ(created->CurPer, 1.0f);
    EXPECT_EQ(Bar(created).fillAmount(), 1.0f);

    // Inactive at load: created at its first Show, which empties the bar set while hidden.
    LaunchLoadView* late = LoadView(false);
    EXPECT_EQ(Bar(late).fillAmount(), 0.6f);  // as authored: not created yet
    late->SetProgress(1);
    late->SetTxt("初始化中");
    late->Show();
    // Creation resets the progress but leaves the text alone: the 1 set above is lost, the status
    // line is kept. A caller that fills the bar before the first Show needs the view active at
    // load.
    EXPECT_EQ(late->CurPer, 0.0f);
    EXPECT_EQ(Bar(late).fillAmount(), 0.0f);
    EXPECT_EQ(late->ProgressTxt->text(), "初始化中");
}

TEST_F(LaunchViewsTest, ThePopupsButtonQuitsTheApplication) {
    SceneObject* root = Load(R"({"name": "View", "active": false,
        "components": [{"type": "LaunchPopupView", "fields": {"Btn": {"ref": "View/Quit"}}}],
        "children": [{"name": "Message", "components": [{"type": "Text", "fields": {"text": "资源更新失败"}}]},
                     {"name": "Quit", "components": [{"type": "Button"}]}]})");
    auto* popup = root->GetComponent<LaunchPopupView>();
    engine::Button& button = *popup->Btn;
    EXPECT_EQ(button.onClick().listenerCount(), 0);  // created at its first Show
    popup->Show();
    popup->Hide();
    popup->Show();
    // The listener is added on creation, not on Show, so a second Show leaves one listener instead
    // of two.
    EXPECT_EQ(button.onClick().listenerCount(), 1);
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(button.Click());
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_LE(engine::Engine::Run(100, nullptr, 0.02), 1);  // the frame loop stops at once
}

TEST_F(LaunchViewsTest, APopupWithoutItsButtonFailsOnCreation) {
    lunvar::test::LogSpy spy;
    // This view is active at load, so creation fails inside Load; Load itself still returns, and
    // the exception is logged once.
    Load(R"({"name": "View", "components": [{"type": "LaunchPopupView"}]})");
    const auto errors = spy.Messages(engine::LogKind::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NullReferenceException"), std::string::npos) << errors[0];
}

TEST_F(LaunchViewsTest, PopAdviceShowsFadesAndHidesInGameTime) {
    Config(SdkType::Official);
    GameAdviceView* view = AdviceView();
    // PopAdvice runs up to its first wait within the call, so the view and the publishing line are
    // already active before a frame passes.
    tasks::Task<void> task = view->PopAdvice();
    EXPECT_TRUE(view->sceneObject().activeSelf());
    EXPECT_TRUE(view->publishingTxt->sceneObject().activeSelf());
    RunFrames(19, 0.1);  // 1.9 s
    EXPECT_FALSE(task.IsCompleted());
    // Full alpha at 1.9 s, part way at 2.5 s and done by 3.1 s: the advice stands for a while,
    // then fades, about 3 s in all.
    EXPECT_EQ(Alpha(view), 1.0f);
    RunFrames(6, 0.1);  // 2.5 s: fading, children too
    EXPECT_GT(Alpha(view), 0.0f);
    EXPECT_LT(Alpha(view), 1.0f);
    EXPECT_EQ(Alpha(view->contentTxt.Get()), Alpha(view));
    EXPECT_TRUE(view->sceneObject().activeSelf());
    RunFrames(6, 0.1);  // 3.1 s
    EXPECT_TRUE(task.IsCompleted());
    task.GetResult();
    EXPECT_FALSE(view->sceneObject().activeSelf());
    EXPECT_EQ(Alpha(view), 0.0f);  // not restored

    // A second call runs the same timing at alpha 0.
    tasks::Task<void> again = view->PopAdvice();
    EXPECT_TRUE(view->sceneObject().activeSelf());
    RunFrames(29, 0.1);
    EXPECT_FALSE(again.IsCompleted());
    EXPECT_EQ(Alpha(view), 0.0f);
    RunFrames(4, 0.1);  // a frame of rounding either side of 3 s
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_FALSE(view->sceneObject().activeSelf());
}

TEST_F(LaunchViewsTest, PopAdviceHidesThePublishingLineOnlyForBrakel) {
    struct Case {
        SdkType sdk;
        bool shown;
    };
    for (const Case c : {Case{SdkType::Brakel, false}, Case{SdkType::Official, true},
                         Case{SdkType::KavvoPC, true}, Case{SdkType::Editor, true}}) {
        Config(c.sdk);
        GameAdviceView* view = AdviceView();
        // Starting from the opposite state proves that PopAdvice writes the flag both ways: for
        // Brakel the line goes from on to off, for the other three from off to on.
        view->publishingTxt->sceneObject().SetActive(!c.shown);
        tasks::Task<void> task = view->PopAdvice();
        EXPECT_EQ(view->publishingTxt->sceneObject().activeSelf(), c.shown) << MemberName(c.sdk);
        EXPECT_EQ(view->contentTxt->sceneObject().activeSelf(), true);
    }
}

TEST_F(LaunchViewsTest, PopAdviceNeverCompletesAtTimeScaleZero) {
    Config(SdkType::Official);
    GameAdviceView* view = AdviceView();
    engine::Time::timeScale(0);
    tasks::Task<void> task = view->PopAdvice();
    // 300 frames of 0.1 s are 30 s unscaled but 0 s of game time, so the view stays in its opening
    // phase at full alpha.
    RunFrames(300, 0.1);
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(view->sceneObject().activeSelf());
    EXPECT_EQ(Alpha(view), 1.0f);
    engine::Time::timeScale(1);
    RunFrames(31, 0.1);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(LaunchViewsTest, PopAdviceNeedsTheConfigurationOnlyForThePublishingLine) {
    // No Config call precedes this, so the test relies on Instance being unset when it starts.
    GameAdviceView* view = AdviceView();
    // The exception is kept in the task and not thrown from PopAdvice. It arises before the view
    // is activated, so the task is complete without a frame having run.
    tasks::Task<void> failed = view->PopAdvice();
    ASSERT_TRUE(failed.IsCompleted());
    EXPECT_THROW(failed.GetResult(), engine::NullReferenceException);
    EXPECT_FALSE(view->sceneObject().activeSelf());  // nothing shown

    GameAdviceView* plain = AdviceView(false);
    tasks::Task<void> task = plain->PopAdvice();
    EXPECT_TRUE(plain->sceneObject().activeSelf());
    RunFrames(31, 0.1);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(LaunchViewsTest, PopAdviceOnAViewDestroyedMeanwhileEndsWithANullReference) {
    Config(SdkType::Official);
    GameAdviceView* view = AdviceView();
    tasks::Task<void> task = view->PopAdvice();
    // The view pointer dangles from here on, so the checks below use the task alone. The task is
    // still waiting; it meets the loss when it resumes and ends with the exception.
    SceneObject::DestroyImmediate(&view->sceneObject());
    RunFrames(31, 0.1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), engine::NullReferenceException);
}

}  // namespace
