/*
 * Writes small JSON assets into the engine's resource folder, loads them with
 * RenderPipeline::LoadPipelineAsset and inspects the renderer's resulting feature list.
 * ProbeFeature records what the loader did to it and can be told through its JSON to throw at a
 * chosen stage. A bad entry costs only that entry, while an unusable asset makes the load answer
 * false and leaves the current list alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldReader.h"
#include "platform/render/Pipeline.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using render::RenderPipeline;

// The label doubles as a switch: two special values make the feature throw, one while its fields
// are read and one in Create. Other labels are plain data.
struct ProbeFeature : render::RendererFeature {
    float gain = 0;
    std::string label;
    int creates = 0;
    // Relies on ReadFields having run first; before that the label is empty and the failure could
    // not trigger. The counter goes up before the throw, so it counts attempts.
    void Create() override {
        ++creates;
        if (label == "fail in create") throw std::runtime_error("create failed");
    }
    void AddRenderPasses(render::CameraRenderer&, render::RenderingData&) override {}
    // Members keep their defaults when the asset gives no usable value: a gain of "not a number"
    // stays 0.
    void ReadFields(const engine::FieldReader& reader) override {
        reader.Read("gain", gain);
        reader.Read("label", label);
        if (label == "fail in fields") throw std::runtime_error("fields failed");
    }
};

class PipelineAssetTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderPipeline::RegisterFeatureType<ProbeFeature>("ProbeFeature");
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a load reads it. Writing the same name again replaces the old text.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(engine::Engine::Options().builtinResourcesPath / (name + ".json")) << text;
    }
    // Gives null for an index past the end or a feature of another type. The tests dereference the
    // result directly, so they assert Count() first. The renderer owns the feature, so fetch it
    // again after a load rather than keeping the pointer.
    static const ProbeFeature* Feature(size_t i) {
        const auto& features = RenderPipeline::renderer().features();
        return i < features.size() ? dynamic_cast<const ProbeFeature*>(features[i].get()) : nullptr;
    }
    static size_t Count() { return RenderPipeline::renderer().features().size(); }
};

TEST_F(PipelineAssetTest, LoadsFeaturesWithTheirFieldsInOrder) {
    Write("RenderPipeline", R"({"features": [
        {"type": "ProbeFeature", "name": "First", "active": true, "fields": {"gain": 0.5, "label": "a"}},
        {"type": "ProbeFeature", "name": "Second", "active": false},
        {"type": "ProbeFeature"}]})");
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("RenderPipeline"));
    ASSERT_EQ(Count(), 3u);
    EXPECT_EQ(Feature(0)->name, "First");
    EXPECT_FLOAT_EQ(Feature(0)->gain, 0.5f);
    EXPECT_EQ(Feature(0)->label, "a");
    EXPECT_TRUE(Feature(0)->isActive());
    // Loading itself calls Create, exactly once per feature.
    EXPECT_EQ(Feature(0)->creates, 1);
    EXPECT_EQ(Feature(1)->name, "Second");
    EXPECT_FALSE(Feature(1)->isActive());
    EXPECT_EQ(Feature(2)->name, "ProbeFeature");  // unnamed: its type
    EXPECT_TRUE(Feature(2)->isActive());

    // Loading again replaces them.
    Write("Other", R"({"features": [{"type": "ProbeFeature", "name": "Only"}]})");
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("Other"));
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(Feature(0)->name, "Only");
}

// Bad entries are skipped with an error each; the others load.
TEST_F(PipelineAssetTest, BadEntriesAreSkippedWithAnError) {
    // Nine entries: five are reported as errors (unknown type, a bare number, no type, a numeric
    // type, the forged name), two throw, and two load. In this raw string the backslash sequences
    // are JSON escapes, so the line break only appears once the JSON is parsed.
    Write("RenderPipeline", R"({"features": [
        {"type": "NoSuchFeature", "name": "Lost"},
        42,
        {"name": "no type"},
        {"type": 7},
        {"type": "ProbeFeature", "fields": {"label": "fail in fields"}},
        {"type": "ProbeFeature", "fields": {"label": "fail in create"}},
        {"type": "ProbeFeature", "name": "Kept", "fields": {"gain": "not a number"}},
        {"type": "ProbeFeature", "name": "Kept too", "fields": []},
        {"type": "Forged\n[Error] line \u00e9\u6587"}]})");
    lunvar::test::LogSpy log;
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("RenderPipeline"));
    engine::EngineLog::DeliverPending();
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(Feature(0)->name, "Kept");
    // A field of the wrong kind does not reject its feature. Neither this entry nor the one with
    // an array for its fields adds to the error count.
    EXPECT_FLOAT_EQ(Feature(0)->gain, 0.0f);
    EXPECT_EQ(Feature(1)->name, "Kept too");
    const auto errors = log.Messages(engine::LogKind::Error);
    const auto exceptions = log.Messages(engine::LogKind::Exception);
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_EQ(exceptions.size(), 2u);
    // Guards errors[0] and errors.back(), which are undefined on an empty vector. Errors follow
    // entry order, so the unknown type comes first and the forged name last.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("NoSuchFeature"), std::string::npos);
    // A name with a line break cannot start a line of its own in the log; UTF-8 stays readable.
    EXPECT_NE(errors.back().find("Forged\\x0A[Error] line \u00e9\u6587"), std::string::npos) << errors.back();
    EXPECT_EQ(errors.back().find('\n'), std::string::npos);
}

// A missing, refused or malformed asset answers false and leaves the features as they were.
TEST_F(PipelineAssetTest, MissingOrMalformedAssetKeepsTheFeatures) {
    Write("Good", R"({"features": [{"type": "ProbeFeature", "name": "Before"}]})");
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("Good"));
    // Three ways to be malformed: JSON cut off midway, a feature list that is an object instead of
    // an array, and a root that is not an object.
    Write("Broken", R"({"features": [)");
    Write("NoList", R"({"features": {"type": "ProbeFeature"}})");
    Write("NotObject", R"([1, 2])");
    for (const char* name : {"Absent", "Broken", "NoList", "NotObject", "../Good", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RenderPipeline::LoadPipelineAsset(name));
        // Has to be fatal, because the next line dereferences the first feature.
        ASSERT_EQ(Count(), 1u);
        EXPECT_EQ(Feature(0)->name, "Before");
    }
}

TEST_F(PipelineAssetTest, FeaturesGoAtShutdownAndTypesStay) {
    Write("RenderPipeline", R"({"features": [{"type": "ProbeFeature"}]})");
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("RenderPipeline"));
    Reboot();
    EXPECT_EQ(Count(), 0u);
    Write("RenderPipeline", R"({"features": [{"type": "ProbeFeature"}]})");
    // SetUp has not run again since the reboot, so the type must still be registered. The return
    // value alone would not show it, as a load that skips unknown types also answers true; the
    // count of 1 does.
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("RenderPipeline"));
    EXPECT_EQ(Count(), 1u);
}

}  // namespace
