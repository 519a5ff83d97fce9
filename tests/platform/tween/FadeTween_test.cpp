/*
 * Checks that a fade moves just the alpha of a sprite's colour, and that it stops without
 * completing when the renderer is destroyed.
 */
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace {

using FadeTweenTest = tween::test::TweenTest;

TEST_F(FadeTweenTest, AlphaReachesItsEndAtItsDurationAndTheColourStays) {
    auto* renderer = engine::SceneObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    renderer->color = {0.2f, 0.4f, 0.6f, 1.0f};
    // Linear replaces the default ease so that alpha is 0.5 after 5 of the 10 steps.
    const tween::Tween fade = tween::Fade(*renderer, 0.0f, 1.0f).SetEase(tween::Ease::Linear);
    EXPECT_TRUE(tween::IsTweening(*renderer));
    RunFrames(5, 0.1);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-4f);
    RunFrames(5, 0.1);
    EXPECT_TRUE(fade.IsComplete());
    EXPECT_EQ(renderer->color, (engine::Color{0.2f, 0.4f, 0.6f, 0.0f}));
}

TEST_F(FadeTweenTest, ADestroyedRendererStopsTheFade) {
    auto* object = engine::SceneObject::Create("Sprite");
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    const tween::Tween fade = tween::Fade(*renderer, 0.0f, 1.0f);
    RunFrames(2, 0.1);
    // Destroys the component and not its scene object, so the fade must be tied to the renderer
    // itself. The 20 frames that follow make 2 seconds, enough to complete a 1-second fade that
    // was still running.
    engine::Object::DestroyImmediate(renderer);
    RunFrames(20, 0.1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(fade.IsComplete());
}

}  // namespace
