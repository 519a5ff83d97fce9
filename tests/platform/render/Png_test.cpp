/*
 * Writes render textures as PNG files and reads them back with libpng itself, so the encoder is
 * checked against an independent reader and not against the engine's own decoder. Render textures
 * keep the bottom row first and the file the top row first, which the comparison has to undo. The
 * failure test makes writes fail over an existing image and checks that the old one is still
 * readable.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LogSpy.h"

namespace {

using namespace render;

// Reads a PNG with libpng as RGBA, top row first.
std::vector<unsigned char> ReadPng(const std::filesystem::path& path, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng needs a zeroed struct with the version set before the read begins. On failure the
    // function returns an empty vector and leaves width and height as they were.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Beginning the read fills in the file's own format; replacing it asks for conversion to RGBA.
    // It must precede PNG_IMAGE_SIZE, which depends on it: 5 by 3 pixels give 60 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgba;
}

class PngTest : public lunvar::test::EngineTest {};

TEST_F(PngTest, WrittenImageReadsBackAsThePixelsTopRowFirst) {
    for (const auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::RGBAFloat}) {
        RenderTexture rt({5, 3, 0, format, FilterMode::Point});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) rt.color().SetPixel(x, y, {x / 4.0f, y / 2.0f, 0.5f, (x + y) / 6.0f});
        // Out-of-range float values are clamped in the file.
        rt.color().SetPixel(0, 0, {-1.0f, 2.0f, 0.5f, 1.0f});
        const auto path = temp.path() / "frame.png";
        ASSERT_TRUE(EncodeToPNG(rt, path));
        int w = 0, h = 0;
        const auto rgba = ReadPng(path, w, h);
        ASSERT_EQ(w, 5);
        ASSERT_EQ(h, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const glm::vec4 c = glm::clamp(rt.color().GetPixel(x, y), 0.0f, 1.0f);
                // Flips the row: with three rows, pixel (0, 0) is in file row 2, at byte (2 * 5 +
                // 0) * 4 = 40.
                const unsigned char* p = &rgba[static_cast<size_t>((2 - y) * 5 + x) * 4];
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(p[i], c[i] * 255.0f, 0.5f) << x << "," << y << " " << i;
            }
        }
    }
}

TEST_F(PngTest, NonAsciiPathAndOneByOneImage) {
    RenderTexture rt({1, 1, 0, TextureFormat::RGBA32, FilterMode::Point});
    rt.color().SetPixel(0, 0, {1, 0, 1, 1});
    const auto path = temp.path() / "\xE7\x94\xBB\xE5\x83\x8F.png";
    ASSERT_TRUE(EncodeToPNG(rt, path));
    int w = 0, h = 0;
    EXPECT_EQ(ReadPng(path, w, h), (std::vector<unsigned char>{255, 0, 255, 255}));
}

TEST_F(PngTest, AFullDiskOrMissingFolderFailsAndLeavesTheOldImage) {
    lunvar::test::LogSpy log;
    RenderTexture small({1, 1, 0, TextureFormat::RGBA32, FilterMode::Point});
    const auto path = temp.path() / "frame.png";
    ASSERT_TRUE(EncodeToPNG(small, path));
    const auto oldSize = std::filesystem::file_size(path);

    // Noise, so that the image does not compress below the limit.
    RenderTexture big({256, 256, 0, TextureFormat::RGBA32, FilterMode::Point});
    uint32_t seed = 1;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1664525u + 1013904223u;
            big.color().SetPixel(x, y, {(seed >> 24) / 255.0f, ((seed >> 16) & 255) / 255.0f, 0, 1});
        }
    }
    {
        // Scoped so that the limit ends before the missing-folder case, which has to fail for its
        // own reason.
        lunvar::test::FileSizeLimit limit(1024);
        EXPECT_FALSE(EncodeToPNG(big, path));
    }
    EXPECT_EQ(std::filesystem::file_size(path), oldSize);
    EXPECT_FALSE(EncodeToPNG(big, temp.path() / "missing" / "frame.png"));
    // One error for each of the two failed writes.
    EXPECT_EQ(log.Messages(engine::LogKind::Error).size(), 2u);
    int w = 0, h = 0;
    // Four bytes are one RGBA pixel, so the old image still decodes, beyond merely having its old
    // size.
    EXPECT_EQ(ReadPng(path, w, h).size(), 4u);
}

}  // namespace
