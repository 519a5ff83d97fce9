/*
 * Feeds small JSON snippets to a Text component and checks the alignment it ends up with and the
 * warnings logged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Text.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using render::TextAnchor;

class TextAlignmentTest : public lunvar::test::EngineTest {};

TEST_F(TextAlignmentTest, AuthoredByMemberNameOrNumberAndUpperLeftOtherwise) {
    struct Case {
        const char* fields;
        TextAnchor expected;
        size_t warnings;
    };
    // Numbers count the nine anchors row by row from the upper left: 2 is the end of the first
    // row, 6 the start of the third, and 9 is one past the last. Names must match in case and
    // numbers must be whole; otherwise UpperLeft stays and one warning follows.
    const Case cases[] = {
        {R"({})", TextAnchor::UpperLeft, 0},
        {R"({"alignment": "MiddleCenter"})", TextAnchor::MiddleCenter, 0},
        {R"({"alignment": "LowerRight"})", TextAnchor::LowerRight, 0},
        {R"({"alignment": 2})", TextAnchor::UpperRight, 0},
        {R"({"alignment": 6})", TextAnchor::LowerLeft, 0},
        {R"({"alignment": 9})", TextAnchor::UpperLeft, 1},
        {R"({"alignment": "middlecenter"})", TextAnchor::UpperLeft, 1},
        {R"({"alignment": 4.5})", TextAnchor::UpperLeft, 1},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so warnings do not add up across cases.
        lunvar::test::LogSpy log;
        auto* text = engine::SceneObject::Create("Label")->AddComponent<engine::Text>();
        text->ReadFields(engine::FieldReader(nlohmann::ordered_json::parse(c.fields)));
        EXPECT_EQ(text->alignment, c.expected) << c.fields;
        EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), c.warnings) << c.fields;
    }
}

}  // namespace
