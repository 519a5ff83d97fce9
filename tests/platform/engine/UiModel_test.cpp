#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Text.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::Color;
using engine::SceneObject;
using Json = nlohmann::ordered_json;

class UiModelTest : public lunvar::test::EngineTest {
protected:
    void WriteResource(const std::string& name, const Json& json) {
        const auto file = engine::Engine::Options().builtinResourcesPath / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json.dump();
    }
    SceneObject& Object(const char* name) {
        SceneObject* o = SceneObject::Find(name);
        if (o == nullptr) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
};

TEST_F(UiModelTest, ScenesAuthorEveryFieldOfTheUiAndRendererComponents) {
    WriteResource("Textures/Bar", {{"width", 256}, {"height", 16}});
    WriteResource("Materials/Bar", {{"shader", "UI/Fill"},
                                    {"floats", {{"_Progress", 0.5}}},
                                    {"colors", {{"_Tint", {1, 0, 0, 1}}}},
                                    {"vectors", {{"_Offset", {1, 2, 3, 4}}}},
                                    {"textures", {{"_MainTex", "Textures/Bar"}}}});
    const Json scene = Json::parse(R"({"name": "Ui", "objects": [
        {"name": "Bar", "transform": {"type": "RectTransform", "anchoredPosition": [10, -20],
                                      "sizeDelta": [300, 24], "anchorMin": [0, 0], "anchorMax": [1, 0],
                                      "pivot": [0, 0.5]},
         "components": [
            {"type": "CanvasRenderer", "fields": {"alpha": 0.5}},
            {"type": "Image", "fields": {"color": [0.2, 0.4, 0.6, 0.8], "material": {"asset": "Materials/Bar"},
                                         "type": "Filled", "fillMethod": 0, "fillOrigin": 1,
                                         "fillAmount": 1.7, "raycastTarget": false}}]},
        {"name": "Label", "components": [{"type": "Text", "fields": {"text": "正在下载 50%", "fontSize": 20}}]},
        {"name": "Photo", "components": [{"type": "RawImage", "fields": {
            "texture": {"asset": "Textures/Bar"}, "uvRect": [0, 0, 0.5, 0.5], "enabled": false}}]},
        {"name": "Hero", "components": [{"type": "SpriteRenderer", "fields": {
            "color": [1, 1, 1, 0.25], "sortingLayerName": "Role", "sortingOrder": 3,
            "sprite": {"asset": "Textures/Bar"}}}]},
        {"name": "Quit", "components": [{"type": "Button", "fields": {"interactable": false}}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem", "fields": {
            "firstSelected": {"ref": "Quit"}, "pixelDragThreshold": 4}}]}
    ]})");
    engine::SceneManager::LoadScene(scene);

    auto* rect = dynamic_cast<engine::RectTransform*>(&Object("Bar").transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(10, -20));
    EXPECT_EQ(rect->anchorMax, glm::vec2(1, 0));
    EXPECT_EQ(rect->pivot, glm::vec2(0, 0.5f));
    EXPECT_EQ(rect->rect().width, 300.0f);  // a root: the parent rectangle counts as size 0
    EXPECT_EQ(Object("Bar").GetComponent<engine::CanvasRenderer>()->GetAlpha(), 0.5f);
    auto* image = Object("Bar").GetComponent<engine::Image>();
    EXPECT_EQ(image->color, Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(image->type, engine::Image::Type::Filled);
    EXPECT_EQ(image->fillOrigin, 1);
    EXPECT_EQ(image->fillAmount(), 1.7f);
    EXPECT_FALSE(image->raycastTarget);
    ASSERT_TRUE(image->material);
    EXPECT_EQ(image->material->shaderName, "UI/Fill");
    EXPECT_EQ(image->material->GetFloat("_Progress"), 0.5f);
    EXPECT_EQ(image->material->GetColor("_Tint"), Color(1, 0, 0, 1));
    EXPECT_EQ(image->material->GetVector("_Offset"), glm::vec4(1, 2, 3, 4));
    ASSERT_NE(image->material->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(image->material->GetTexture("_MainTex")->width, 256);

    EXPECT_EQ(Object("Label").GetComponent<engine::Text>()->text(), "正在下载 50%");
    EXPECT_EQ(Object("Label").GetComponent<engine::Text>()->fontSize, 20);
    auto* photo = Object("Photo").GetComponent<engine::RawImage>();
    EXPECT_FALSE(photo->enabled());
    EXPECT_EQ(photo->texture.Get(), image->material->GetTexture("_MainTex"));
    EXPECT_EQ(photo->uvRect, glm::vec4(0, 0, 0.5f, 0.5f));
    auto* sprite = Object("Hero").GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->color.a, 0.25f);
    EXPECT_EQ(sprite->sortingLayerName(), "Role");
    EXPECT_EQ(sprite->sortingOrder(), 3);
    EXPECT_TRUE(sprite->sprite);
    EXPECT_FALSE(Object("Quit").GetComponent<engine::Button>()->interactable);
    auto* events = Object("EventSystem").GetComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::current(), events);
    EXPECT_EQ(events->currentSelected(), &Object("Quit"));
    EXPECT_EQ(events->pixelDragThreshold, 4);
    EXPECT_EQ(dynamic_cast<engine::RectTransform*>(&Object("Label").transform()), nullptr)
        << "a plain transform is no rectangle transform";
}

TEST_F(UiModelTest, BadEnumerationsAndAssetsKeepTheDefaultsWithAWarning) {
    lunvar::test::LogSpy log;
    SceneObject::Instantiate(Json::parse(R"({"name": "Bar", "components": [
        {"type": "Image", "fields": {"type": "Stretched", "fillMethod": 9, "material": {"asset": "Missing"}}}]})"));
    auto* image = SceneObject::Find("Bar")->GetComponent<engine::Image>();
    EXPECT_EQ(image->type, engine::Image::Type::Simple);
    EXPECT_EQ(image->fillMethod, engine::Image::FillMethod::Horizontal);
    EXPECT_FALSE(image->material);
    EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 3u);
}

TEST_F(UiModelTest, FillAmountIsStoredAsGivenAndShownClampedInFilledMode) {
    auto* image = SceneObject::Create("Bar")->AddComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float given;
        float shown;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {nan, 0.0f}};
    for (const auto& c : cases) {
        image->fillAmount(c.given);
        if (std::isnan(c.given)) {
            EXPECT_TRUE(std::isnan(image->fillAmount()));
        } else {
            EXPECT_EQ(image->fillAmount(), c.given);
        }
        EXPECT_EQ(image->shownFillAmount(), c.shown) << c.given;
    }
    image->type = engine::Image::Type::Simple;
    image->fillAmount(0.25f);
    EXPECT_EQ(image->shownFillAmount(), 1.0f);
}

TEST_F(UiModelTest, ANullTextShowsAnEmptyLine) {
    auto* text = SceneObject::Create("Label")->AddComponent<engine::Text>();
    text->text("Ünïcode ✓");
    EXPECT_EQ(text->text(), "Ünïcode ✓");
    text->text(static_cast<const char*>(nullptr));
    EXPECT_EQ(text->text(), "");
    text->text(std::string("again"));
    text->text(std::optional<std::string>());
    EXPECT_EQ(text->text(), "");
}

TEST_F(UiModelTest, AClickCallsTheListenersInOrderOnlyWhileTheButtonCanBePressed) {
    lunvar::test::LogSpy log;
    SceneObject* object = SceneObject::Create("Quit");
    auto* button = object->AddComponent<engine::Button>();
    std::vector<std::string> calls;
    button->onClick().AddListener([&] { calls.push_back("first"); });
    const int removed = button->onClick().AddListener([&] { calls.push_back("removed"); });
    button->onClick().AddListener([&] { throw std::runtime_error("listener failed"); });
    button->onClick().AddListener([&] {
        calls.push_back("last");
        button->onClick().AddListener([&] { calls.push_back("added during a click"); });
    });
    EXPECT_TRUE(button->onClick().RemoveListener(removed));
    EXPECT_FALSE(button->onClick().RemoveListener(removed));

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(log.Messages(engine::LogKind::Exception).size(), 1u);

    calls.clear();
    button->interactable = false;
    EXPECT_FALSE(button->Click());
    button->interactable = true;
    object->SetActive(false);
    EXPECT_FALSE(button->Click());
    object->SetActive(true);
    button->enabled(false);
    EXPECT_FALSE(button->Click());
    EXPECT_TRUE(calls.empty());

    button->enabled(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last", "added during a click"}));
}

TEST_F(UiModelTest, MaterialPropertiesByNameAndIdAndCopies) {
    auto* material = engine::Asset::Create<engine::Material>();
    material->shaderName = "Fog";
    const int mix = engine::Shader::PropertyToID("_MixValue");
    EXPECT_EQ(mix, engine::Shader::PropertyToID("_MixValue"));
    EXPECT_NE(mix, engine::Shader::PropertyToID("_Offset"));
    EXPECT_EQ(engine::Shader::PropertyName(mix), "_MixValue");
    material->SetFloat("_MixValue", 0.75f);
    EXPECT_EQ(material->GetFloat(mix), 0.75f);
    material->SetColor(mix, Color(1, 0, 0, 1));
    EXPECT_EQ(material->GetFloat("_MixValue"), 0.75f) << "each kind keeps its own value";
    EXPECT_EQ(material->GetFloat("_Unset"), 0.0f);
    EXPECT_FALSE(material->HasProperty("_Unset"));

    engine::Material* copy = engine::Material::CreateCopy(*material);
    copy->SetFloat(mix, 0.1f);
    EXPECT_EQ(copy->shaderName, "Fog");
    EXPECT_EQ(copy->GetColor(mix), Color(1, 0, 0, 1));
    EXPECT_EQ(material->GetFloat(mix), 0.75f);

    auto* texture = engine::Asset::Create<engine::Texture>();
    material->SetTexture("_MainTex", texture);
    engine::Object::DestroyImmediate(texture);
    EXPECT_EQ(material->GetTexture("_MainTex"), nullptr);
}

TEST_F(UiModelTest, RenderersKeepACopyOfTheirPropertyBlockAndOfTheirOwnMaterial) {
    auto* renderer = SceneObject::Create("Hero")->AddComponent<engine::SpriteRenderer>();
    engine::MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    renderer->GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetFloat("_Flash", 1.0f);
    renderer->SetPropertyBlock(block);
    block.SetFloat("_Flash", 2.0f);
    engine::MaterialPropertyBlock read;
    renderer->GetPropertyBlock(read);
    EXPECT_EQ(read.GetFloat("_Flash"), 1.0f);
    EXPECT_TRUE(renderer->HasPropertyBlock());
    block.Clear();
    EXPECT_TRUE(block.isEmpty());
    renderer->SetPropertyBlock(block);
    EXPECT_FALSE(renderer->HasPropertyBlock());

    EXPECT_EQ(renderer->material(), nullptr);
    auto* shared = engine::Asset::Create<engine::Material>();
    renderer->sharedMaterial(shared);
    engine::Material* own = renderer->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(renderer->material(), own);
    EXPECT_EQ(renderer->sharedMaterial(), own);
    own->SetFloat("_Flash", 3.0f);
    EXPECT_EQ(shared->GetFloat("_Flash"), 0.0f);
    auto* other = engine::Asset::Create<engine::Material>();
    renderer->sharedMaterial(other);
    EXPECT_NE(renderer->material(), own);
    EXPECT_NE(renderer->material(), other);
}

TEST_F(UiModelTest, ParticleSystemsAndAnimatorsAreAuthoredWithTheirAssets) {
    WriteResource("Anim/Hero", Json::parse(R"({"clips": [{"name": "Hero_idle", "length": 1, "loop": true},
                                                        {"name": "Hero_attack", "length": 0.5},
                                                        {"name": "Boss_idle"}]})"));
    SceneObject* made = SceneObject::Instantiate(Json::parse(R"({"name": "Hero", "components": [
        {"type": "Animator", "fields": {"controller": {"asset": "Anim/Hero"}, "speed": 2}},
        {"type": "ParticleSystem", "fields": {"duration": 2, "loop": false, "playOnAwake": false}},
        {"type": "ParticleSystemRenderer", "fields": {"sortingLayerName": "Effect", "sortingOrder": -2}}]})"));
    auto* animator = made->GetComponent<engine::Animator>();
    ASSERT_TRUE(animator->runtimeAnimatorController);
    EXPECT_EQ(animator->speed, 2.0f);
    const auto& clips = animator->runtimeAnimatorController->animationClips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->name(), "Hero_idle");
    EXPECT_TRUE(clips[0]->loop);
    EXPECT_EQ(clips[1]->length, 0.5f);
    EXPECT_EQ(clips[2]->name(), "Boss_idle");

    auto* particles = made->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_EQ(particles->duration, 2.0f);
    EXPECT_EQ(&particles->renderer(), made->GetComponent<engine::ParticleSystemRenderer>());
    EXPECT_EQ(particles->renderer().sortingLayerName(), "Effect");
    EXPECT_EQ(particles->renderer().sortingOrder(), -2);

    auto* bare = SceneObject::Create("Spark")->AddComponent<engine::ParticleSystem>();
    EXPECT_TRUE(bare->isPlaying()) << "plays on creation by default";
    engine::ParticleSystemRenderer& added = bare->renderer();
    EXPECT_EQ(&bare->renderer(), &added);
    added.sortingLayerName("Role");
    EXPECT_EQ(bare->sceneObject().GetComponents<engine::ParticleSystemRenderer>().size(), 1u);
}

TEST_F(UiModelTest, TransformTypeMustBeKnown) {
    EXPECT_THROW(SceneObject::Instantiate(Json::parse(R"({"name": "X", "transform": {"type": "Box"}})")),
                 engine::FormatException);
    EXPECT_EQ(SceneObject::Find("X"), nullptr);
}

}  // namespace
