/*
 * Round-trips pixel buffers through the PNG encoder and decoder, then feeds the decoder damaged
 * and oversize input. The trip goes through a file in the fixture's temp folder, since the encoder
 * takes a path and the decoder takes bytes. Huge images are claimed by a handmade header with a
 * matching checksum, so a refusal cannot be blamed on the header's CRC. A refused image must come
 * back as 0 by 0 with an error text.
 */
#include "platform/render/Png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/EngineFixture.h"

namespace {

using namespace render;

class PngDecodeTest : public lunvar::test::EngineTest {
protected:
    std::string Encode(const PixelBuffer& pixels) {
        const auto path = temp.path() / "image.png";
        EXPECT_TRUE(EncodeToPNG(pixels, path));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // 0 minus the low bit is all ones or zero, so the polynomial is mixed in exactly when the
        // bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores integers: 13 becomes 00 00 00 0D.
void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A PNG signature and header chunk claiming width × height (8-bit RGBA), with a valid CRC, then rest.
std::string Header(uint32_t width, uint32_t height, const std::string& rest = {}) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string chunk = "IHDR";
    Put32(chunk, width);
    Put32(chunk, height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    // The length counts the data alone, 4 + 4 + 5 = 13; the CRC below also covers the four type
    // letters.
    Put32(png, 13);
    png += chunk;
    Put32(png, Crc32(chunk));
    return png + rest;
}

TEST_F(PngDecodeTest, RoundTripsWithEncodeBottomRowFirst) {
    PixelBuffer pixels(7, 3, TextureFormat::RGBA32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            pixels.SetPixel(x, y, glm::vec4(x * 36, y * 100, 255 - x * 30, 50 + x * 20) / 255.0f);
    std::string error;
    const PixelBuffer decoded = DecodePNG(Encode(pixels), &error);
    ASSERT_EQ(decoded.width(), 7) << error;
    ASSERT_EQ(decoded.height(), 3);
    EXPECT_EQ(decoded.format(), TextureFormat::RGBA32);
    EXPECT_EQ(decoded.bytes(), pixels.bytes());

    // Other formats come back as RGBA32; RGB gets an opaque alpha.
    PixelBuffer rgb(2, 2, TextureFormat::RGB24);
    rgb.SetPixel(1, 0, {1, 0, 0, 1});
    const PixelBuffer fromRgb = DecodePNG(Encode(rgb));
    ASSERT_EQ(fromRgb.width(), 2);
    EXPECT_EQ(fromRgb.GetPixel(1, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(fromRgb.GetPixel(0, 1), glm::vec4(0, 0, 0, 1));
}

TEST_F(PngDecodeTest, RefusesTruncatedCorruptAndOversizeImages) {
    PixelBuffer pixels(64, 64, TextureFormat::RGBA32);
    uint32_t seed = 7;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1664525u + 1013904223u;
            pixels.SetPixel(x, y, {(seed >> 24) / 255.0f, ((seed >> 16) & 255) / 255.0f, 0.5f, 1});
        }
    const std::string good = Encode(pixels);
    ASSERT_EQ(DecodePNG(good).width(), 64);
    std::string flipped = good;
    // XOR with a non-zero value is sure to change the byte.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    // An empty end chunk takes 12 bytes (length, type, CRC), so cutting 13 also removes a byte
    // before it. 16385 is one past the side limit.
    const std::string cases[] = {
        "",
        "not a png at all",
        good.substr(0, 8),
        good.substr(0, 40),
        good.substr(0, good.size() / 2),
        good.substr(0, good.size() - 13),  // the end chunk and the last of the data
        flipped,
        Header(16385, 1),
        Header(1, 16385),
        Header(0, 10),
        Header(0x7FFFFFFF, 0x7FFFFFFF),
        // Within the side limit, but far more pixels than a few bytes can deflate to.
        Header(16384, 16384, std::string(64, '\0')),
    };
    for (const std::string& bytes : cases) {
        std::string error;
        const PixelBuffer decoded = DecodePNG(bytes, &error);
        EXPECT_EQ(decoded.width(), 0) << bytes.size();
        EXPECT_EQ(decoded.height(), 0) << bytes.size();
        EXPECT_FALSE(error.empty()) << bytes.size();
    }
}

}  // namespace
