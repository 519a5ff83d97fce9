#include "Lib/Base/GameDefine.h"

#include <gtest/gtest.h>

#include "Lib/Base/GamePackConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/win32/SystemMetrics.h"
#include "support/EngineFixture.h"

namespace {

class GameDefineTest : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        options.isEditor = editor;
        options.screenWidth = 1920;
        options.screenHeight = 1080;
        return options;
    }
    bool editor = false;
};

class GameDefineEditorTest : public GameDefineTest {
protected:
    GameDefineEditorTest() { editor = true; }
};

// Each case runs in its own process, so these reads are the class's first use.
TEST_F(GameDefineTest, DesktopValuesOutsideTheEditor) {
    EXPECT_FALSE(GameDefine::IsEditor);
    EXPECT_FALSE(GameDefine::IsMachineMobile);
    EXPECT_EQ(GameDefine::GameBuildPack, BuildPack::Release);
    EXPECT_EQ(GameDefine::UserCountry, "CN");
}

TEST_F(GameDefineEditorTest, IsEditorFollowsTheEngineAtFirstUseAndStaysAssignable) {
    EXPECT_TRUE(GameDefine::IsEditor);
    GameDefine::IsEditor = false;
    EXPECT_FALSE(GameDefine::IsEditor);
    // Fixed at first use: a later engine outside the editor does not change it.
    GameDefine::IsEditor = true;
    editor = false;
    Reboot();
    EXPECT_TRUE(GameDefine::IsEditor);
}

TEST_F(GameDefineEditorTest, AnAssignmentBeforeFirstUseWins) {
    GameDefine::IsEditor = false;
    EXPECT_FALSE(GameDefine::IsEditor);
}

TEST_F(GameDefineTest, IsMobileNeedsTheConfiguration) {
    EXPECT_THROW(GameDefine::IsMobile(), engine::NullReferenceException);
    auto* config = engine::Asset::Create<GamePackConfig>();
    config->platformType = PlatformType::IOS;
    GamePackConfig::Instance = config;
    EXPECT_TRUE(GameDefine::IsMobile());
    config->platformType = PlatformType::PC;
    EXPECT_FALSE(GameDefine::IsMobile());
    // The instance goes with the engine that owns it.
    Reboot();
    EXPECT_THROW(GameDefine::IsMobile(), engine::NullReferenceException);
}

TEST_F(GameDefineTest, SystemMetricsAnswerTheScreenSize) {
    EXPECT_EQ(GameDefine::GetSystemMetrics(win32::SM_CXSCREEN), 1920);
    EXPECT_EQ(GameDefine::GetSystemMetrics(win32::SM_CYSCREEN), 1080);
    engine::Screen::SetResolution(800, 600);
    EXPECT_EQ(GameDefine::GetSystemMetrics(0), 800);
    EXPECT_EQ(GameDefine::GetSystemMetrics(1), 600);
    EXPECT_EQ(GameDefine::GetSystemMetrics(2), 0);
    EXPECT_EQ(GameDefine::GetSystemMetrics(-1), 0);
}

}  // namespace
