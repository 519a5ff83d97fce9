/*
 * Exercises the parts of Util that act on scene objects: setting and fading alpha, moving layers,
 * casting to a UI transform, testing 2D overlap and sorting particle effects. Trees mix active and
 * inactive objects, because the functions differ in whether they reach inactive ones. Layer and
 * sorting layer names come from a settings file that the fixture writes before the engine starts.
 * Fades and their errors show up only once RunFrames has advanced time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Lib/Base/Util/Util.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/ContactFilter2D.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Image.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::CanvasRenderer;
using engine::SceneObject;
using engine::SpriteRenderer;

class UtilRenderTest : public lunvar::test::EngineTest {
protected:
    // The base options come first because they supply dataPath. The temporary stream closes at the
    // end of its statement, so the settings file is complete when the options are returned. The
    // layer and sorting tests look these names up.
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        std::ofstream(options.dataPath / "ProjectSettings.json")
            << R"({"layers": {"Default": 0, "UI": 5, "DistortionEffect": 9, "IgnoreDistortion": 10},
                   "sortingLayers": ["Default", "Role"]})";
        return options;
    }
    SceneObject* Child(SceneObject* parent, const std::string& name) {
        SceneObject* child = SceneObject::Create(name);
        child->transform().SetParent(&parent->transform());
        return child;
    }
    // Root (canvas, sprite) > Hidden, inactive (canvas, sprite) > Deep (canvas, image).
    SceneObject* BuildAlphaTree() {
        SceneObject* root = SceneObject::Create("Root");
        root->AddComponent<CanvasRenderer>();
        // Each colour differs, so a test can see that red, green and blue stay as they were while
        // alpha changes.
        root->AddComponent<SpriteRenderer>()->color = {0.2f, 0.4f, 0.6f, 1.0f};
        SceneObject* hidden = Child(root, "Hidden");
        hidden->AddComponent<CanvasRenderer>();
        hidden->AddComponent<SpriteRenderer>()->color = {0.1f, 0.1f, 0.1f, 0.9f};
        // Switches off this object only; Deep is inactive just through its parent.
        hidden->SetActive(false);
        SceneObject* deep = Child(hidden, "Deep");
        deep->AddComponent<CanvasRenderer>();
        deep->AddComponent<engine::Image>()->color = {1.0f, 0.5f, 0.0f, 1.0f};
        return root;
    }
    // The component is used without a null check, so the object passed must have a CanvasRenderer.
    static float Alpha(SceneObject* o) { return o->GetComponent<CanvasRenderer>()->GetAlpha(); }
};

TEST_F(UtilRenderTest, SetAlphaWithChildrenReachesInactiveDescendantsButNotImages) {
    SceneObject* root = BuildAlphaTree();
    Util::SetAlpha(root->transform(), 0.3f, true);
    SceneObject* hidden = &root->transform().Find("Hidden")->sceneObject();
    SceneObject* deep = &root->transform().Find("Hidden/Deep")->sceneObject();
    EXPECT_FLOAT_EQ(Alpha(root), 0.3f);
    EXPECT_FLOAT_EQ(Alpha(hidden), 0.3f);
    EXPECT_FLOAT_EQ(Alpha(deep), 0.3f);
    EXPECT_EQ(root->GetComponent<SpriteRenderer>()->color, engine::Color(0.2f, 0.4f, 0.6f, 0.3f));
    // 0.3 and not 0.9 × 0.3 = 0.27: the new alpha replaces the old one and is not multiplied into
    // it.
    EXPECT_EQ(hidden->GetComponent<SpriteRenderer>()->color, engine::Color(0.1f, 0.1f, 0.1f, 0.3f));
    // Deep's CanvasRenderer took the 0.3, but the colour of its Image keeps alpha 1.
    EXPECT_EQ(deep->GetComponent<engine::Image>()->color, engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
}

TEST_F(UtilRenderTest, SetAlphaWithoutChildrenChangesSelfOnlyIncludingItsImage) {
    SceneObject* root = BuildAlphaTree();
    // Without children the object's own Image colour is written too, unlike in the call that
    // includes children.
    root->AddComponent<engine::Image>()->color = {0.5f, 0.5f, 0.5f, 1.0f};
    Util::SetAlpha(root->transform(), 0.25f, false);
    EXPECT_FLOAT_EQ(Alpha(root), 0.25f);
    EXPECT_EQ(root->GetComponent<SpriteRenderer>()->color, engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_EQ(root->GetComponent<engine::Image>()->color, engine::Color(0.5f, 0.5f, 0.5f, 0.25f));
    // Hidden still has the alpha of a CanvasRenderer that nobody has set.
    EXPECT_FLOAT_EQ(Alpha(&root->transform().Find("Hidden")->sceneObject()), 1.0f);

    SceneObject* bare = SceneObject::Create("Bare");  // nothing to set: no error
    Util::SetAlpha(bare->transform(), 0.5f, false);
    Util::SetAlpha(bare->transform(), 0.5f, true);
}

TEST_F(UtilRenderTest, GetAlphaIsOneWithoutACanvasRenderer) {
    SceneObject* bare = SceneObject::Create("Bare");
    EXPECT_FLOAT_EQ(Util::GetAlpha(bare->transform()), 1.0f);
    bare->AddComponent<CanvasRenderer>()->SetAlpha(0.125f);
    EXPECT_FLOAT_EQ(Util::GetAlpha(bare->transform()), 0.125f);
}

TEST_F(UtilRenderTest, FadeAlphaStartsFromTheAlphaAtItsFirstRunAndReachesTheEnd) {
    SceneObject* root = BuildAlphaTree();
    tween::Tween fade = Util::FadeAlpha(root->transform(), 0.0f, 1.0f);
    root->GetComponent<CanvasRenderer>()->SetAlpha(0.5f);  // read when the tween first runs
    RunFrames(1, 0.25);
    const float first = Alpha(root);
    // Bounds are used in place of an exact value, so the check does not depend on the easing
    // curve. The value must already lie below 0.5, the alpha set after the tween was created.
    EXPECT_LT(first, 0.5f);
    EXPECT_GT(first, 0.0f);
    // Each step writes the same alpha to descendants, including those under an inactive parent.
    EXPECT_FLOAT_EQ(Alpha(&root->transform().Find("Hidden/Deep")->sceneObject()), first);
    // One frame of 0.25 s has run, so three more complete the duration of 1 s.
    RunFrames(3, 0.25);
    EXPECT_TRUE(fade.IsComplete());
    EXPECT_FLOAT_EQ(Alpha(root), 0.0f);
    EXPECT_FLOAT_EQ(root->GetComponent<SpriteRenderer>()->color.a, 0.0f);
}

TEST_F(UtilRenderTest, FadeAlphaSnapsAndIsFoundByItsTransform) {
    SceneObject* root = BuildAlphaTree();
    std::vector<float> seen;
    // An end value of 3 leaves whole numbers to pass through on the way from 1. The last argument
    // turns on the rounding that the loop below checks.
    tween::Tween fade = Util::FadeAlpha(root->transform(), 3.0f, 1.0f, true);
    fade.OnComplete([] {});
    // Three frames of 0.2 s cover 0.6 s of the 1 s duration, so the tween is still running when it
    // is killed.
    for (int i = 0; i < 3; ++i) {
        RunFrames(1, 0.2);
        seen.push_back(Alpha(root));
    }
    for (float v : seen) EXPECT_EQ(v, std::round(v)) << v;
    EXPECT_EQ(tween::TweensOf(root->transform()).size(), 1u);
    // The result is the number of tweens stopped. Killing does not jump to the end value or mark
    // the tween complete, as the checks after five more frames show.
    EXPECT_EQ(tween::Kill(root->transform()), 1);  // stopped where it stands
    const float stopped = Alpha(root);
    RunFrames(5, 0.2);
    EXPECT_FALSE(fade.IsComplete());
    EXPECT_FLOAT_EQ(Alpha(root), stopped);
}

TEST_F(UtilRenderTest, FadeAlphaWithoutACanvasRendererStopsWithANullReference) {
    lunvar::test::LogSpy spy;
    SceneObject* bare = SceneObject::Create("Bare");
    // Creating the tween does not fail; the missing component is met when the tween first runs.
    tween::Tween fade = Util::FadeAlpha(bare->transform(), 0.0f, 1.0f);
    RunFrames(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(fade.IsComplete());
    const auto errors = spy.Messages(engine::LogKind::Exception);
    // Two frames ran but one exception was logged, so the tween is dropped after its first failure
    // and not tried again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NullReferenceException"), std::string::npos) << errors[0];
}

TEST_F(UtilRenderTest, SetLayerKeepsTheProtectedLayersAndInactiveDescendants) {
    const int distortion = engine::LayerMask::NameToLayer("DistortionEffect");
    const int ignore = engine::LayerMask::NameToLayer("IgnoreDistortion");
    // If the settings were not read, the layer checks below would prove nothing, so the test stops
    // here.
    ASSERT_EQ(distortion, 9);
    ASSERT_EQ(ignore, 10);
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = Child(root, "A");
    a->layer(distortion);
    SceneObject* a1 = Child(a, "A1");  // below a protected object, still moved
    SceneObject* b = Child(root, "B");
    SceneObject* b1 = Child(b, "B1");
    b1->layer(ignore);
    SceneObject* c = Child(root, "C");
    c->layer(3);
    SceneObject* c1 = Child(c, "C1");
    c->SetActive(false);

    // A protected layer shields one object, not its branch: A stays on 9 while A1 moves to 5. An
    // inactive child cuts off its whole branch: C stays on 3 and C1, though not switched off
    // itself, stays on 0.
    Util::SetLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(a->layer(), distortion);
    EXPECT_EQ(a1->layer(), 5);
    EXPECT_EQ(b->layer(), 5);
    EXPECT_EQ(b1->layer(), ignore);
    EXPECT_EQ(c->layer(), 3);
    EXPECT_EQ(c1->layer(), 0);

    // An inactive self changes alone.
    Util::SetLayer(c, 7);
    EXPECT_EQ(c->layer(), 7);
    EXPECT_EQ(c1->layer(), 0);
    // A null object is accepted and nothing happens.
    Util::SetLayer(nullptr, 7);
}

TEST_F(UtilRenderTest, ToUiTransformCastsOnlyAUiLayoutTransform) {
    // The kind of transform is chosen in the scene data, so one object gets a RectTransform and
    // the other a plain Transform.
    auto& scene = engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "Ui", "objects": [
        {"name": "Panel", "transform": {"type": "RectTransform", "sizeDelta": [200, 50]}},
        {"name": "Plain"}]})"));
    const auto roots = scene.GetRootSceneObjects();
    // Both roots are indexed below, so a wrong count must end the test.
    ASSERT_EQ(roots.size(), 2u);
    engine::RectTransform* rect = Util::ToUiTransform(&roots[0]->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta, glm::vec2(200, 50));
    EXPECT_EQ(Util::ToUiTransform(nullptr), nullptr);
    // A null input gives null, but a transform of the wrong kind throws, so callers cannot use a
    // null result to test the kind.
    EXPECT_THROW(Util::ToUiTransform(&roots[1]->transform()), engine::InvalidCastException);
}

}  // namespace

namespace {

class UtilPhysicsTest : public UtilRenderTest {
protected:
    // Only the position and trigger flag are set here, so all the boxes share the collider's
    // default size.
    engine::BoxCollider2D* Box(const std::string& name, glm::vec2 at, bool trigger = false) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().position({at.x, at.y, 0});
        auto* box = o->AddComponent<engine::BoxCollider2D>();
        box->isTrigger = trigger;
        return box;
    }
};

TEST_F(UtilPhysicsTest, OverlapColliderFindsTriggersAndRotatedBoxes) {
    engine::BoxCollider2D* self = Box("Self", {0, 0});
    engine::BoxCollider2D* trigger = Box("Trigger", {0.9f, 0}, true);
    engine::BoxCollider2D* far = Box("Far", {1.2f, 0});
    engine::BoxCollider2D* turned = Box("Turned", {1.2f, 0});
    // Far has the same centre, so only the rotation makes the difference. Taking the boxes as one
    // unit wide, half the diagonal is about 0.707, which puts the corner at 1.2 - 0.707 = 0.493,
    // just inside self's edge at 0.5.
    turned->transform().eulerAngles({0, 0, 45});  // its corner now reaches into self
    EXPECT_TRUE(Util::OverlapCollider(*self, *trigger));
    EXPECT_FALSE(Util::OverlapCollider(*self, *far));
    EXPECT_TRUE(Util::OverlapCollider(*self, *turned));
    // A collider is not among its own overlap results.
    EXPECT_FALSE(Util::OverlapCollider(*self, *self));
    // The shared filter counts triggers and leaves layers out of account; the Trigger check above
    // depends on the first of these.
    EXPECT_TRUE(Util::contactFilter2D().useTriggers);
    EXPECT_FALSE(Util::contactFilter2D().useLayerMask);
}

TEST_F(UtilPhysicsTest, OverlapColliderLooksAtTheFirstTenOnly) {
    engine::BoxCollider2D* self = Box("Self", {0, 0});
    std::vector<engine::BoxCollider2D*> others;
    // The boxes stand 0.08 apart, so the last is at x = 0.8 and still overlaps self. Distance
    // therefore cannot explain the false result for it.
    for (int i = 0; i < 11; ++i)
        others.push_back(Box("O" + std::to_string(i), {0.08f * static_cast<float>(i), 0}));
    EXPECT_TRUE(Util::OverlapCollider(*self, *others[0]));
    EXPECT_TRUE(Util::OverlapCollider(*self, *others[9]));
    EXPECT_FALSE(Util::OverlapCollider(*self, *others[10]));  // overlapping, but the eleventh
    // Removing one of the first ten frees a place, and O10 moves up from eleventh to tenth. The
    // destroy must be immediate for the next query to see it.
    SceneObject::DestroyImmediate(&others[3]->sceneObject());
    EXPECT_TRUE(Util::OverlapCollider(*self, *others[10]));
}

TEST_F(UtilRenderTest, SetEffectSortMovesActiveParticleEffectsToRole) {
    SceneObject* root = SceneObject::Create("Root");
    auto* own = root->AddComponent<engine::ParticleSystem>();
    SceneObject* child = Child(root, "Spark");
    auto* spark = child->AddComponent<engine::ParticleSystem>();
    SceneObject* hidden = Child(root, "Hidden");
    auto* idle = hidden->AddComponent<engine::ParticleSystem>();
    hidden->SetActive(false);
    SceneObject* plain = Child(root, "Plain");
    // Has a renderer but no particle system, to show that other renderers keep their sorting
    // layer.
    plain->AddComponent<SpriteRenderer>()->sortingLayerName("Default");

    Util::SetEffectSort(*root);
    EXPECT_EQ(own->renderer().sortingLayerName(), "Role");
    EXPECT_EQ(spark->renderer().sortingLayerName(), "Role");
    // As a child, an inactive object is passed over together with its effect.
    EXPECT_EQ(idle->renderer().sortingLayerName(), "Default");
    EXPECT_EQ(plain->GetComponent<SpriteRenderer>()->sortingLayerName(), "Default");

    // An inactive self still gets its own effect sorted.
    hidden->transform().SetParent(nullptr);
    // The object passed in is handled whether or not it is active; that check applies to children.
    Util::SetEffectSort(*hidden);
    EXPECT_EQ(idle->renderer().sortingLayerName(), "Role");
}

}  // namespace
