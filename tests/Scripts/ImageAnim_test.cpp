/*
 * Checks that ImageAnim carries values from a MeshRenderer's property block over to a UI image,
 * once per frame. Each entry of its Property list names a value and its kind: colours go to the
 * image's tint, floats, ranges and vectors to a copy of the image's material that belongs to the
 * component. The fixture builds one object with known starting values, the tests put a block on
 * its renderer and run a frame, and then they compare the image, the copy and the untouched source
 * material.
 */
#include "Scripts/ImageAnim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Scripts/ScriptsModule.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;

// The tint and the block's values below differ in each component that matters here, so a result
// shows whether it was copied or left alone.
const engine::Color kTint{1, 1, 1, 1};
const engine::Color kBlockColor{0.25f, 0.5f, 0.75f, 0.5f};
const glm::vec4 kBlockVector{1, 2, 3, 4};

class ImageAnimTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScriptsModule();
    }

    // An object with an image whose material has _Value 7 and _Offset (9, 9, 9, 9), and an ImageAnim.
    ImageAnim& MakeAnim(std::vector<ImageAnim::Data> entries) {
        SceneObject* object = SceneObject::Create("Panel");
        // The object stays inactive while it is put together, so that the component starts only
        // when the image has its material and the list is filled. Activated earlier, it would set
        // itself up from an image without the source material.
        object->SetActive(false);
        source = engine::Asset::Create<engine::Material>();
        source->SetFloat("_Value", 7);
        source->SetVector("_Offset", glm::vec4(9));
        image = object->AddComponent<engine::Image>();
        image->material = source;
        image->color = kTint;
        auto* anim = object->AddComponent<ImageAnim>();
        anim->Property = std::move(entries);
        object->SetActive(true);
        // Nothing above adds a MeshRenderer: ImageAnim brings it along as a required component, so
        // it can be fetched only after that.
        renderer = object->GetComponent<engine::MeshRenderer>();
        return *anim;
    }
    // Stores a colour, a float and a vector under the same name, so that the kind written in the
    // entry alone decides which of them arrives. It writes through the renderer of the latest
    // MakeAnim, which has to be called first and must not have been destroyed.
    void SetBlock(const std::string& name) {
        engine::MaterialPropertyBlock block;
        block.SetColor(name, kBlockColor);
        block.SetFloat(name, 0.5f);
        block.SetVector(name, kBlockVector);
        renderer->SetPropertyBlock(block);
    }

    // These point into the object of the latest MakeAnim and are replaced by the next call. They
    // own nothing, and image and renderer dangle once that object is destroyed.
    engine::Material* source = nullptr;
    engine::Image* image = nullptr;
    engine::MeshRenderer* renderer = nullptr;
};

// Each case expects one change at most and checks the other targets for their starting values:
// tint white, _Value 7, _Offset all 9. A kind that wrote to the wrong place would therefore fail
// even if the right place was written too.
TEST_F(ImageAnimTest, EachKindCopiesItsValueAndOtherEntriesAreSkipped) {
    struct Case {
        const char* label;
        ImageAnim::Data entry;
        engine::Color color;
        float value;
        glm::vec4 offset;
    };
    const std::vector<Case> cases = {
        {"colour goes to the tint, not the material",
         {"_Value", "Color", true},
         kBlockColor,
         7,
         glm::vec4(9)},
        {"float", {"_Value", "Float", true}, kTint, 0.5f, glm::vec4(9)},
        {"range behaves as float", {"_Value", "Range", true}, kTint, 0.5f, glm::vec4(9)},
        {"vector", {"_Offset", "Vector", true}, kTint, 7, kBlockVector},
        {"disabled entry", {"_Value", "Float", false}, kTint, 7, glm::vec4(9)},
        {"kinds are case-sensitive", {"_Value", "float", true}, kTint, 7, glm::vec4(9)},
        {"unlisted kind", {"_Value", "Texture", true}, kTint, 7, glm::vec4(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImageAnim& anim = MakeAnim({c.entry});
        // The block uses the entry's own name, so a skipped entry is skipped because of its flag
        // or kind and not for lack of a value.
        SetBlock(c.entry.name);
        RunFrames(1);
        engine::Material* copy = anim.imageMaterial();
        ASSERT_NE(copy, nullptr);
        // The image must draw with the copy; otherwise the values would arrive in a material that
        // nobody sees.
        EXPECT_EQ(image->material.Get(), copy);
        EXPECT_EQ(image->color, c.color);
        EXPECT_EQ(copy->GetFloat("_Value"), c.value);
        EXPECT_EQ(copy->GetVector("_Offset"), c.offset);
        // Writes reach the copy alone.
        EXPECT_EQ(source->GetFloat("_Value"), 7);
        EXPECT_EQ(source->GetVector("_Offset"), glm::vec4(9));
        // Removes this case's object, since the next round makes another one with the same name.
        engine::Object::DestroyImmediate(&anim.sceneObject());
    }
}

TEST_F(ImageAnimTest, EntriesRunInListOrderEveryLateUpdate) {
    ImageAnim& anim =
        MakeAnim({{"_Value", "Float", true}, {"_Tint", "Color", true}, {"_Offset", "Vector", true}});
    // Only two of the three listed names are set. _Offset is left out on purpose, and its enabled
    // entry still overwrites the 9s of the material.
    engine::MaterialPropertyBlock block;
    block.SetFloat("_Value", 1);
    block.SetColor("_Tint", kBlockColor);
    renderer->SetPropertyBlock(block);
    RunFrames(1);
    EXPECT_EQ(anim.imageMaterial()->GetFloat("_Value"), 1);
    EXPECT_EQ(image->color, kBlockColor);
    // A vector the block lacks reads as zero, as the block answers for any unset value.
    EXPECT_EQ(anim.imageMaterial()->GetVector("_Offset"), glm::vec4(0));

    // The animation writes a new value: the next frame follows it.
    block.SetFloat("_Value", 2);
    renderer->SetPropertyBlock(block);
    RunFrames(1);
    EXPECT_EQ(anim.imageMaterial()->GetFloat("_Value"), 2);
}

// A renderer without a block differs from a block without the value: there the entry writes zero,
// here _Value keeps its 7 and the tint stays white.
TEST_F(ImageAnimTest, WithoutAPropertyBlockNothingChanges) {
    ImageAnim& anim = MakeAnim({{"_Value", "Float", true}, {"_Value", "Color", true}});
    RunFrames(3);
    EXPECT_EQ(image->color, kTint);
    EXPECT_EQ(anim.imageMaterial()->GetFloat("_Value"), 7);
    EXPECT_EQ(anim.imageMaterial()->GetVector("_Offset"), glm::vec4(9));
}

TEST_F(ImageAnimTest, AddsItsRequiredComponentsOnceAndCopiesAnEmptyMaterial) {
    SceneObject* bare = SceneObject::Create("Bare");
    // The object has neither an image nor a renderer, so both must come from this one call.
    auto* anim = bare->AddComponent<ImageAnim>();
    ASSERT_EQ(bare->GetComponents<engine::Image>().size(), 1u);
    ASSERT_EQ(bare->GetComponents<engine::MeshRenderer>().size(), 1u);
    // The image had the UI's default (no material): the copy is a fresh one of its own.
    ASSERT_NE(anim->imageMaterial(), nullptr);
    EXPECT_EQ(bare->GetComponent<engine::Image>()->material.Get(), anim->imageMaterial());

    // Components listed in the scene after ImageAnim are the ones it uses: none is added twice.
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "S", "objects": [
        {"name": "Listed", "components": [
            {"type": "ImageAnim", "fields": {"Property": [{"name": "_Value", "type": "Float", "enable": true},
                                                          {"name": "_Off", "type": "Vector"}]}},
            {"type": "Image"}, {"type": "MeshRenderer"}]}]})"));
    // ImageAnim stands first in the list, before the two components it requires. If it added its
    // own without regard to the rest of the list, there would be two of each.
    SceneObject* listed = SceneObject::Find("Listed");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->GetComponents<engine::Image>().size(), 1u);
    EXPECT_EQ(listed->GetComponents<engine::MeshRenderer>().size(), 1u);
    const auto* loaded = listed->GetComponent<ImageAnim>();
    ASSERT_EQ(loaded->Property.size(), 2u);
    EXPECT_EQ(loaded->Property[0].name, "_Value");
    EXPECT_EQ(loaded->Property[0].type, "Float");
    EXPECT_TRUE(loaded->Property[0].enable);
    EXPECT_FALSE(loaded->Property[1].enable);  // absent: off
}

TEST_F(ImageAnimTest, TheMaterialCopyIsDestroyedWithTheComponent) {
    ImageAnim& anim = MakeAnim({{"_Value", "Float", true}});
    // The handle notices when its material is destroyed; a plain pointer could not be asked about
    // that afterwards.
    const engine::Handle<engine::Material> copy(anim.imageMaterial());
    ASSERT_TRUE(copy);
    engine::Object::DestroyImmediate(&anim);
    RunFrames(1);
    EXPECT_FALSE(copy);
    // Only the copy belongs to the component. The source may be in use by other images and has to
    // outlive it.
    EXPECT_TRUE(source->IsAlive());
    // The image is left drawing with the UI's default and still works.
    EXPECT_EQ(image->material.Get(), nullptr);
    // With the component gone, a block that holds a colour no longer reaches the image, so the
    // tint stays white.
    SetBlock("_Value");
    RunFrames(1);
    EXPECT_EQ(image->color, kTint);
}

TEST_F(ImageAnimTest, ARemovedRendererOrImageStopsTheCopyingWithoutFault) {
    ImageAnim& anim = MakeAnim({{"_Value", "Float", true}, {"_Value", "Color", true}});
    // The block is set before the renderer goes, because SetBlock writes through that renderer. No
    // frame runs in between, so the 0.5 and the colour never get as far as the copy or the image.
    SetBlock("_Value");
    engine::Object::DestroyImmediate(renderer);
    RunFrames(1);
    EXPECT_EQ(anim.imageMaterial()->GetFloat("_Value"), 7);
    EXPECT_EQ(image->color, kTint);
}

}  // namespace
