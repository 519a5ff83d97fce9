/*
 * Checks that a call to RegisterBaseModule makes the module's components and its material property
 * enumeration findable by name in the type registry.
 */
#include <gtest/gtest.h>

#include "Lib/Base/BaseAttribute.h"
#include "Lib/Base/BaseModule.h"
#include "Lib/Base/MaterialPropertyType.h"
#include "Lib/Base/NoFoldOutAttribute.h"
#include "platform/engine/TypeRegistry.h"

namespace {

TEST(BaseModuleTypes, TheSceneComponentsAndMaterialPropertyTypeAreRegistered) {
    RegisterBaseModule();
    for (const char* name : {"ReferenceCollector", "LookAtCam", "PipelineCam"})
        EXPECT_NE(engine::TypeRegistry::FindComponentType(name), nullptr) << name;
    const engine::EnumInfo* kinds = engine::TypeRegistry::FindEnum("MaterialPropertyType");
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->members.size(), 5u);
    // Values are not positions in the list: the five members include Keyword at 10 and leave 1
    // unused, so a lookup by number has to compare values, and MemberName answers an empty string
    // for the gap.
    EXPECT_EQ(kinds->FindMember("Float")->value, 2);
    EXPECT_EQ(kinds->FindMember("Keyword")->value, 10);
    EXPECT_EQ(kinds->FindValue(1), nullptr);  // no member 1
    EXPECT_EQ(ParseMaterialPropertyType("TexEnv"), MaterialPropertyType::TexEnv);
    EXPECT_EQ(MemberName(static_cast<MaterialPropertyType>(1)), "");
    EXPECT_STREQ(BaseAttribute::MarkName, "BaseAttribute");
    EXPECT_STREQ(NoFoldOutAttribute::MarkName, "NoFoldOutAttribute");
}

}  // namespace
