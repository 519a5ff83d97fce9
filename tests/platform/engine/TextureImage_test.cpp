/*
 * Loads PNG files into engine::Texture, through the "image" field of a JSON resource or directly
 * with LoadImage. A good image sets the size and the uploaded pixels; a refused one leaves the
 * texture as it was and logs one warning. Files are written into the resources folder named by the
 * engine's options, and some beside it to test names that lead outside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Png.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

class TextureImageTest : public lunvar::test::EngineTest {
protected:
    std::filesystem::path Resources() const { return engine::Engine::Options().builtinResourcesPath; }
    void WriteJson(const std::string& name, const std::string& json) {
        const auto file = Resources() / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
};

TEST_F(TextureImageTest, AnImageFieldLoadsThePngAtItsSizeAndApplies) {
    // Width and height differ so that swapping them shows. The marked pixels sit in opposite
    // corners, so flipped rows or columns change the bytes, and the half alpha shows whether
    // transparency survives.
    render::PixelBuffer pixels(3, 2, render::TextureFormat::RGBA32);
    pixels.SetPixel(0, 0, {1, 0, 0, 1});
    pixels.SetPixel(2, 1, {0, 0, 1, 0.5f});
    std::filesystem::create_directories(Resources() / "Textures");
    // The non-ASCII name has to lead to the same file when it is read back from the JSON.
    ASSERT_TRUE(render::EncodeToPNG(pixels, Resources() / "Textures" / "标志.png"));
    // No width or height is given, so the 3 and 2 below come from the PNG.
    WriteJson("Textures/Logo", R"({"image": "Textures/标志.png"})");

    engine::Texture* texture = engine::BuiltinResources::Load<engine::Texture>("Textures/Logo");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->image, "Textures/标志.png");
    ASSERT_NE(texture->uploaded(), nullptr);
    EXPECT_EQ(texture->uploaded()->bytes(), pixels.bytes());
    EXPECT_EQ(texture->pixels().bytes(), pixels.bytes());
}

TEST_F(TextureImageTest, BadNamesAndBadFilesAreRefusedWithOneWarningEach) {
    std::filesystem::create_directories(Resources());
    std::ofstream(Resources() / "junk.png") << "not an image";
    // Exists for real, so the names that lead to it are not merely missing.
    std::ofstream(Resources().parent_path() / "outside.png") << "x";
    std::filesystem::create_directories(Resources() / "folder.png");
    // The link itself lies inside the folder; only its target is outside, so checking the name's
    // text would not be enough.
    std::filesystem::create_symlink(Resources().parent_path() / "outside.png", Resources() / "link.png");
    // In order: four ways out of the folder, a missing file, a file that is not an image, a
    // directory, a name with a line break, and an empty name.
    const std::string names[] = {
        "../outside.png", "a/../../outside.png", (Resources().parent_path() / "outside.png").string(),
        "link.png",       "missing.png",         "junk.png",
        "folder.png",     "bad\nname.png",       "",
    };
    for (const std::string& name : names) {
        lunvar::test::LogSpy log;
        engine::Texture texture;
        // A size set beforehand shows that a refusal does not reset it.
        texture.width = 4;
        texture.height = 4;
        EXPECT_FALSE(texture.LoadImage(name)) << name;
        EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 1u) << name;
        EXPECT_EQ(texture.width, 4) << name;
        EXPECT_EQ(texture.uploaded(), nullptr) << name;
        EXPECT_TRUE(texture.image.empty()) << name;
    }
    // Through the authored field too: the width and height given stay.
    lunvar::test::LogSpy log;
    WriteJson("Up", R"({"image": "../outside.png", "width": 8, "height": 8})");
    engine::Texture* texture = engine::BuiltinResources::Load<engine::Texture>("Up");
    // The asset itself still loads; a refused image costs only the picture.
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->uploaded(), nullptr);
    EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 1u);
}

}  // namespace
