#include "Lib/Base/GameDefine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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

// GameDefine::IsEditor is fixed at its first use in a process. The cases about that first use run their
// checks in a freshly started copy of this test binary, so that they hold also when every case of the
// binary runs in one process.
void InFreshProcess(const std::function<void()>& checks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            checks();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GameDefineTest, DesktopValuesOutsideTheEditor) {
    InFreshProcess([] {
        EXPECT_FALSE(GameDefine::IsEditor);
        EXPECT_FALSE(GameDefine::IsMachineMobile);
        EXPECT_EQ(GameDefine::GameBuildPack, BuildPack::Release);
        EXPECT_EQ(GameDefine::UserCountry, "CN");
    });
}

TEST_F(GameDefineEditorTest, IsEditorFollowsTheEngineAtFirstUseAndStaysAssignable) {
    InFreshProcess([this] {
        EXPECT_TRUE(GameDefine::IsEditor);
        GameDefine::IsEditor = false;
        EXPECT_FALSE(GameDefine::IsEditor);
        // Fixed at first use: a later engine outside the editor does not change it.
        GameDefine::IsEditor = true;
        editor = false;
        Reboot();
        EXPECT_TRUE(GameDefine::IsEditor);
    });
}

TEST_F(GameDefineEditorTest, AnAssignmentBeforeFirstUseWins) {
    InFreshProcess([] {
        GameDefine::IsEditor = false;
        EXPECT_FALSE(GameDefine::IsEditor);
    });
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
