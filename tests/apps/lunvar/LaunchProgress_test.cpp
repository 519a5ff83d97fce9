/*
 * Checks that LaunchProgress mirrors the loading view of a scene onto a ProgressLine, frame by
 * frame. The fixture registers the launch module, builds a small scene from JSON and gives the
 * line a temporary file, which the tests read back as text. Changes made to the view between
 * frames have to appear once each, and hiding, destroying or lacking the view must print nothing.
 */
#include "apps/lunvar/LaunchProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Lib/Launch/LaunchLoadView.h"
#include "Lib/Launch/LaunchModule.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

std::string Text(std::FILE* file) {
    // Buffered output has to be flushed before the stream is rewound and read.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from every byte value, which
    // matters for the UTF-8 text read here.
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

class LaunchProgressTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registered before a scene is loaded, because the scene JSON names the component type
        // LaunchLoadView.
        RegisterLaunchModule();
        out = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(out);
        EngineTest::TearDown();
    }
    engine::Scene& LoadView() {
        return engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "L", "objects": [
            {"name": "Canvas", "children": [{"name": "View", "components": [{"type": "LaunchLoadView", "fields": {
                "ProgressBarImg": {"ref": "Canvas/View/Bar"}, "ProgressTxt": {"ref": "Canvas/View/Txt"}}}],
             "children": [{"name": "Bar", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
                          {"name": "Txt", "components": [{"type": "Text", "fields": {"text": "加载中"}}]}]}]}]})"));
    }
    std::FILE* out = nullptr;
};

TEST_F(LaunchProgressTest, ShowsTheViewsFieldsOncePerChangeWhileItIsShown) {
    engine::Scene& scene = LoadView();
    auto* view = scene.GetRootSceneObjects().at(0)->GetComponentInChildren<LaunchLoadView>(true);
    ASSERT_NE(view, nullptr);
    {
        // Both streams of the line are the same file, and false selects plain output with one line
        // per change.
        lunvar::LaunchProgress progress(std::make_unique<lunvar::ProgressLine>(out, out, false));
        progress.Follow(scene);
        RunFrames(2);
        view->SetTxt("下载中");
        view->SetProgress(0.5f);
        RunFrames(2);
        view->Hide();
        // The fill set here is first printed after Show, clamped from 1.7 to 100%.
        view->SetProgress(1.7f);  // unseen while hidden
        RunFrames(2);
        view->Show();
        RunFrames(1);
        // The view goes away while it is still being followed; the next frame has to cope with
        // that and add no line.
        engine::SceneObject::DestroyImmediate(&view->sceneObject());
        RunFrames(1);
    }
    RunFrames(1);  // no longer hooked
    EXPECT_EQ(Text(out),
              "加载中 [--------------------]   0%\n"
              "下载中 [##########----------]  50%\n"
              "下载中 [####################] 100%\n");
}

TEST_F(LaunchProgressTest, ASceneWithoutALoadingViewShowsNothing) {
    engine::Scene& scene = engine::SceneManager::LoadScene(
        nlohmann::ordered_json::parse(R"({"name": "E", "objects": [{"name": "X"}]})"));
    lunvar::LaunchProgress progress(std::make_unique<lunvar::ProgressLine>(out, out, false));
    progress.Follow(scene);
    RunFrames(3);
    EXPECT_EQ(Text(out), "");
}

}  // namespace
