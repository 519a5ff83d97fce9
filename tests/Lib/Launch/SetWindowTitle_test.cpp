/*
 * Checks when the window caption changes: the authored windowTitle is applied once, in the
 * component's first frame, while SetWindowCaption and SetWindowText change it at once. The tests
 * read the result back from the active window, so they see what the platform layer holds rather
 * than the component's field.
 */
#include "Lib/Launch/SetWindowTitle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Lib/Launch/LaunchModule.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Utf.h"
#include "platform/win32/Window.h"
#include "support/EngineFixture.h"

namespace {

using engine::utf::ToUtf8;

std::string Caption() {
    return ToUtf8(win32::GetWindowText(win32::GetActiveWindow()));
}

class SetWindowTitleTest : public lunvar::test::EngineTest {};

TEST_F(SetWindowTitleTest, StartSetsTheCaptionOnceAndSetWindowCaptionChangesIt) {
    EXPECT_EQ(Caption(), "Lunvar");  // the product name until something sets it
    SetWindowTitle* title = engine::SceneObject::Create("Caption")->AddComponent<SetWindowTitle>();
    // Assigned before a frame runs, since the component reads it in its first one.
    title->windowTitle = "伦瓦 Lunvar 🐉";
    EXPECT_EQ(Caption(), "Lunvar");  // not before the engine starts it
    RunFrames(1);
    EXPECT_EQ(Caption(), "伦瓦 Lunvar 🐉");
    // Two Chinese characters, a space, six letters, another space and a surrogate pair make 2 + 1
    // + 6 + 1 + 2 = 12 units.
    EXPECT_EQ(win32::GetWindowText(win32::GetActiveWindow()).size(), 12u);  // UTF-16: the dragon is a pair

    // The caption is changed from outside; if the component wrote it in every frame, the next two
    // frames would undo this.
    win32::SetWindowText(win32::GetActiveWindow(), u"other");
    RunFrames(2);
    EXPECT_EQ(Caption(), "other");  // set once only

    title->SetWindowCaption("第二\tline");
    EXPECT_EQ(Caption(), "第二\tline");
}

TEST_F(SetWindowTitleTest, TheLaunchSceneAuthorsTheCaption) {
    RegisterLaunchModule();
    const auto scene = temp.path() / "Data" / "Caption.json";
    std::ofstream(scene) << R"({"name": "Caption", "objects": [{"name": "Title", "components": [
        {"type": "SetWindowTitle", "fields": {"windowTitle": "标题"}}]}]})";
    engine::SceneManager::LoadScene(scene);
    RunFrames(1);
    EXPECT_EQ(Caption(), "标题");
}

TEST_F(SetWindowTitleTest, AHandleThatNamesNoWindowChangesNothing) {
    const win32::HWND window = SetWindowTitle::GetActiveWindow();
    ASSERT_NE(window, win32::HWND::Null);
    EXPECT_TRUE(SetWindowTitle::SetWindowText(window, u"kept"));
    EXPECT_FALSE(SetWindowTitle::SetWindowText(win32::HWND::Null, u"lost"));
    EXPECT_EQ(Caption(), "kept");

    Reboot();  // a new window: the old handle names nothing, the caption starts afresh
    // The handle has outlived its window, so the call returns false and the new window keeps its
    // caption.
    EXPECT_FALSE(SetWindowTitle::SetWindowText(window, u"stale"));
    EXPECT_EQ(win32::GetWindowText(window), u"");
    EXPECT_EQ(Caption(), "Lunvar");

    engine::Engine::Shutdown();
    EXPECT_EQ(SetWindowTitle::GetActiveWindow(), win32::HWND::Null);
    EXPECT_FALSE(SetWindowTitle::SetWindowText(SetWindowTitle::GetActiveWindow(), u"nowhere"));
    // Boots again so the test ends with a running engine, as it began.
    engine::Engine::Boot(Options());
}

}  // namespace
