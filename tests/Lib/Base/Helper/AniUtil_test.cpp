/*
 * Checks the lookup of an animation clip's name by its suffix on a scene object. The fixture
 * writes a controller description named Hero into the resources folder while preparing the boot
 * options, and Hero() later loads it by that name into a new object's Animator.
 */
#include "Lib/Base/Helper/AniUtil.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;

class AniUtilTest : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        std::ofstream(options.builtinResourcesPath / "Hero.json") << R"({"clips": [
            {"name": "hero_idle", "length": 1}, {"name": "hero_attack", "length": 0.5},
            {"name": "hero_attack_2_attack", "length": 0.5}, {"name": "攻击", "length": 1}]})";
        return options;
    }
    SceneObject* Hero() {
        SceneObject* go = SceneObject::Create("Hero");
        auto* animator = go->AddComponent<engine::Animator>();
        animator->runtimeAnimatorController =
            engine::BuiltinResources::Load<engine::AnimatorController>("Hero");
        return go;
    }
};

TEST_F(AniUtilTest, FindsTheFirstClipInTheControllersOrder) {
    SceneObject* hero = Hero();
    // Stops here if the controller did not load, so that the cases below fail only for reasons of
    // matching.
    ASSERT_NE(hero->GetComponent<engine::Animator>()->runtimeAnimatorController.Get(), nullptr);
    struct Case {
        const char* suffix;
        const char* name;
    };
    // Both attack clips end in "_attack", and the one listed first wins. The empty suffix fits
    // every name and so gives the first clip, while "hero_idle_" ends none and gives the empty
    // text.
    const Case cases[] = {{"_attack", "hero_attack"}, {"idle", "hero_idle"}, {"攻击", "攻击"},
                          {"", "hero_idle"},          {"_run", ""},          {"hero_idle_", ""}};
    for (const auto& c : cases) EXPECT_EQ(AniUtil::FindAniNameBySuffix(*hero, c.suffix), c.name) << c.suffix;
}

TEST_F(AniUtilTest, AnObjectWithoutAnAnimatorGivesTheEmptyText) {
    EXPECT_EQ(AniUtil::FindAniNameBySuffix(*SceneObject::Create("Plain"), "idle"), "");
    SceneObject* bare = SceneObject::Create("Bare");
    // An Animator without a controller is treated differently from no Animator at all: it throws
    // instead of giving the empty text.
    bare->AddComponent<engine::Animator>();
    EXPECT_THROW(AniUtil::FindAniNameBySuffix(*bare, "idle"), engine::NullReferenceException);
}

}  // namespace
