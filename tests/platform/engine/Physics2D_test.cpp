/*
 * Tests overlap queries between 2D boxes: how a box is placed, which hits a filter lets through,
 * how results fill the caller's buffer, and how a box is read from JSON. Most tests build
 * colliders with Box(), query through Overlaps() and compare the hits in order. The buffer test
 * calls the collider directly instead, because the vector made inside Overlaps() would disturb its
 * allocation count.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace {

using engine::BoxCollider2D;
using engine::Collider2D;
using engine::ContactFilter2D;
using engine::SceneObject;

class Physics2DTest : public lunvar::test::EngineTest {
protected:
    // With the default size of 1 by 1, two unrotated boxes overlap while their centres are less
    // than 1 apart on both axes. The positions in the tests are chosen around that limit.
    static BoxCollider2D* Box(const char* name, glm::vec3 position, float degreesZ = 0,
                              glm::vec2 size = glm::vec2(1.0f)) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().position(position);
        o->transform().eulerAngles({0, 0, degreesZ});
        auto* box = o->AddComponent<BoxCollider2D>();
        box->size = size;
        return box;
    }
    // The query fills the front of the buffer and returns the number of hits; cutting the buffer
    // to that number drops the unused null slots. The room argument caps how many hits can come
    // back.
    static std::vector<Collider2D*> Overlaps(const Collider2D& self, const ContactFilter2D& filter,
                                             size_t room = 10) {
        std::vector<Collider2D*> buffer(room, nullptr);
        const int n = engine::Physics2D::OverlapCollider(self, filter, buffer);
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }
    // A default filter leaves triggers out. This one lets them in and keeps the other settings at
    // their defaults, so tests can add one constraint at a time.
    static ContactFilter2D Everything() {
        ContactFilter2D filter;
        filter.useTriggers = true;
        return filter;
    }
};

TEST_F(Physics2DTest, BoxesFollowPositionRotationScaleAndOffset) {
    BoxCollider2D* self = Box("Self", {0, 0, 0});
    // At x 1.2 the half widths 0.5 + 0.5 fall short. Turned 45 degrees, the box reaches 0.707
    // towards self, so its corner lies at 0.493, just inside self's edge at 0.5. At (1, 1) the
    // turned box's bounds start at 0.293 and overlap self's, but along the diagonal the shapes
    // cover 0.707 + 0.5 = 1.207 of a distance of 1.414. A test on bounds alone would fail there.
    const struct {
        const char* what;
        glm::vec3 position;
        float degrees;
        glm::vec2 offset;
        // With scale 2 the local x of 0.6 becomes 1.2 in the world and the half width becomes 1,
        // so the left edge lies at 0.2, inside self.
        float parentScale;
        bool overlaps;
    } cases[] = {
        {"apart", {1.2f, 0, 0}, 0, {0, 0}, 1, false},
        {"turned 45 degrees, its corner reaches in", {1.2f, 0, 0}, 45, {0, 0}, 1, true},
        {"turned 45 degrees, bounds overlap but the shapes do not", {1.0f, 1.0f, 0}, 45, {0, 0}, 1, false},
        {"edges only touch", {1.0f, 0, 0}, 0, {0, 0}, 1, false},
        {"offset brings it in", {2.0f, 0, 0}, 0, {-1.2f, 0}, 1, true},
        {"a parent's scale enlarges it", {0.6f, 0, 0}, 0, {0, 0}, 2, true},
        {"far depth still overlaps in the plane", {0.2f, 0.2f, 50}, 10, {0, 0}, 1, true},
    };
    for (const auto& c : cases) {
        SceneObject* parent = SceneObject::Create("Parent");
        parent->transform().localScale(glm::vec3(c.parentScale));
        BoxCollider2D* other = Box("Other", glm::vec3(0));
        // Passing false leaves the local scale at 1, so the parent's scale takes effect. Keeping
        // the world pose would cancel the scale and the enlarged case would find nothing.
        other->transform().SetParent(&parent->transform(), false);
        other->transform().localPosition(c.position);
        other->transform().localEulerAngles({0, 0, c.degrees});
        other->offset = c.offset;
        const auto found = Overlaps(*self, Everything());
        EXPECT_EQ(found.size(), c.overlaps ? 1u : 0u) << c.what;
        if (c.overlaps && !found.empty()) {
            EXPECT_EQ(found[0], other) << c.what;
        }
        // Takes the child box along at once; otherwise it would still be found in the next case.
        engine::Object::DestroyImmediate(parent);
    }
}

TEST_F(Physics2DTest, TheSelfRotationCounts) {
    BoxCollider2D* bar = Box("Bar", {0, 0, 0}, 0, {4.0f, 0.2f});
    BoxCollider2D* above = Box("Above", {0, 1.5f, 0});
    EXPECT_TRUE(Overlaps(*bar, Everything()).empty());
    // Lying flat, the bar reaches up to y 0.1, while the other box starts at y 1. Upright it
    // reaches y 2. The query must agree from both sides.
    bar->transform().eulerAngles({0, 0, 90});
    EXPECT_EQ(Overlaps(*bar, Everything()), std::vector<Collider2D*>{above});
    EXPECT_EQ(Overlaps(*above, Everything()), std::vector<Collider2D*>{bar});
}

TEST_F(Physics2DTest, TheFilterSelectsByTriggerLayerDepthAndNormal) {
    BoxCollider2D* self = Box("Self", {0, 0, 0});
    BoxCollider2D* trigger = Box("Trigger", {0.5f, 0, 0});
    trigger->isTrigger = true;
    BoxCollider2D* deep = Box("Deep", {0, 0.5f, 5});
    deep->sceneObject().layer(9);

    ContactFilter2D filter;
    EXPECT_EQ(Overlaps(*self, filter), std::vector<Collider2D*>{deep}) << "triggers are left out by default";
    filter.useTriggers = true;
    EXPECT_EQ(Overlaps(*self, filter), (std::vector<Collider2D*>{trigger, deep}));
    // The mask has one bit per layer, so 1 << 9 admits layer 9 and drops the trigger, which was
    // left on its default layer.
    filter.useLayerMask = true;
    filter.layerMask = 1 << 9;
    EXPECT_EQ(Overlaps(*self, filter), std::vector<Collider2D*>{deep});
    // Starts from a fresh filter so that the layer constraint does not carry over.
    filter = Everything();
    filter.useDepth = true;
    filter.minDepth = -1;
    // The trigger lies at depth 0 and passes; the other box lies at 5 and does not.
    filter.maxDepth = 1;
    EXPECT_EQ(Overlaps(*self, filter), std::vector<Collider2D*>{trigger});
    filter = Everything();
    // The other box lies above self, so its normal points down, outside the range.
    filter.useNormalAngle = true;
    filter.minNormalAngle = 170;  // the trigger lies to the right: the normal toward self points left
    filter.maxNormalAngle = 190;
    EXPECT_EQ(Overlaps(*self, filter), std::vector<Collider2D*>{trigger});
}

TEST_F(Physics2DTest, ResultsStopAtTheBufferInEnableOrderWithoutAllocating) {
    BoxCollider2D* self = Box("Self", {0, 0, 0});
    std::vector<Collider2D*> all;
    // The farthest box stands at x 0.55, still within reach of self, so all twelve overlap and the
    // room in the buffer is what limits the result.
    for (int i = 0; i < 12; ++i)
        all.push_back(Box(("Other" + std::to_string(i)).c_str(), {0.05f * static_cast<float>(i), 0, 0}));
    Box("Disabled", {0, 0, 0})->enabled(false);
    Box("Inactive", {0, 0, 0})->sceneObject().SetActive(false);

    // Buffer and filter are set up before the count is taken, leaving the query alone between the
    // two readings.
    std::array<Collider2D*, 10> buffer{};
    const ContactFilter2D filter = Everything();
    const auto before = lunvar::test::Allocations();
    const int n = self->OverlapCollider(filter, buffer);
    EXPECT_EQ(lunvar::test::Allocations(), before);
    ASSERT_EQ(n, 10);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), all.begin()))
        << "the 11th and 12th are not reported";
    // A buffer without room is legal and reports 0.
    EXPECT_EQ(self->OverlapCollider(filter, std::span<Collider2D*>()), 0);

    // A disabled collider finds nothing even when it is the one asking.
    self->enabled(false);
    EXPECT_EQ(self->OverlapCollider(filter, buffer), 0);
    self->enabled(true);
    // Eleven overlapping boxes remain, so the buffer fills again, now starting with the second
    // box.
    engine::Object::DestroyImmediate(&all[0]->sceneObject());
    EXPECT_EQ(self->OverlapCollider(filter, buffer), 10);
    EXPECT_EQ(buffer[0], all[1]);
}

TEST_F(Physics2DTest, ScenesAuthorBoxColliders) {
    SceneObject* made =
        SceneObject::Instantiate(nlohmann::ordered_json::parse(R"({"name": "Hit", "components": [
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [2, 3], "offset": [0.5, -1]}}]})"));
    auto* box = made->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, glm::vec2(2, 3));
    EXPECT_EQ(box->offset, glm::vec2(0.5f, -1));
    const auto corners = box->WorldCorners();
    // Corner 0 is the offset minus half the size: 0.5 - 1 = -0.5 and -1 - 1.5 = -2.5. Corner 2 is
    // the offset plus half the size, which gives 1.5 and 0.5.
    EXPECT_EQ(corners[0], glm::vec2(-0.5f, -2.5f));
    EXPECT_EQ(corners[2], glm::vec2(1.5f, 0.5f));
}

}  // namespace
