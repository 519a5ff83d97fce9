/*
 * Pins down how PixelBuffer stores, converts and samples pixels, and how a Texture hands its
 * pixels to rendering. The faster paths (inline byte conversions, row access, RowSampler, Fill)
 * are each compared with a plainer route to the same result, mostly bit for bit, so an
 * optimisation that changes even the last bit fails here. The remaining tests fix the edge
 * behaviour: wrapping at borders, non-finite coordinates, empty buffers and negative sizes.
 */
#include "platform/render/PixelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/engine/Texture.h"

namespace {

using render::FilterMode;
using render::PixelBuffer;
using render::TextureFormat;
using render::TextureWrapMode;

// Red channel = x / 3 on a 4 × 1 row: 0, 1/3, 2/3, 1.
PixelBuffer Ramp() {
    PixelBuffer b(4, 1, TextureFormat::RGBAFloat);
    for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, {x / 3.0f, 0, 0, 1});
    return b;
}

// One row of the table. The name also becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct SampleCase {
    const char* name;
    FilterMode filter;
    TextureWrapMode wrap;
    float u;
    float red;
};

class SampleTable : public ::testing::TestWithParam<SampleCase> {};

// The buffer has a single row, so v stays at its centre and the result depends on u alone.
TEST_P(SampleTable, ReadsTheExpectedTexelMix) {
    const SampleCase& c = GetParam();
    const PixelBuffer b = Ramp();
    EXPECT_NEAR(b.Sample({c.u, 0.5f}, {c.filter, c.wrap}).r, c.red, 1e-5f) << c.name;
}

// Texel centres lie at u = 0.125, 0.375, 0.625 and 0.875. Point sampling takes the texel
// containing u * 4: under Repeat, -0.125 wraps to 0.875, giving 3.5 and so texel 3, red 1.
// Bilinear works from u * 4 - 0.5: u = 0.5 gives 1.5, halfway between 1/3 and 2/3, hence 0.5. The
// far value 1e6 + 0.375 is exactly representable as a float, so its fraction still picks texel 1.
INSTANTIATE_TEST_SUITE_P(
    Edges, SampleTable,
    ::testing::Values(
        SampleCase{"PointFirstCentre", FilterMode::Point, TextureWrapMode::Clamp, 0.125f, 0.0f},
        SampleCase{"PointRightEdge", FilterMode::Point, TextureWrapMode::Clamp, 1.0f, 1.0f},
        SampleCase{"PointClampBelow", FilterMode::Point, TextureWrapMode::Clamp, -0.3f, 0.0f},
        SampleCase{"PointClampAbove", FilterMode::Point, TextureWrapMode::Clamp, 7.0f, 1.0f},
        SampleCase{"PointRepeatRightEdge", FilterMode::Point, TextureWrapMode::Repeat, 1.0f, 0.0f},
        SampleCase{"PointRepeatNegative", FilterMode::Point, TextureWrapMode::Repeat, -0.125f, 1.0f},
        SampleCase{"PointRepeatFar", FilterMode::Point, TextureWrapMode::Repeat, 1e6f + 0.375f, 1.0f / 3.0f},
        SampleCase{"BilinearCentre", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.375f, 1.0f / 3.0f},
        SampleCase{"BilinearBetween", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.5f, 0.5f},
        SampleCase{"BilinearClampLeftEdge", FilterMode::Bilinear, TextureWrapMode::Clamp, 0.0f, 0.0f},
        SampleCase{"BilinearClampRightEdge", FilterMode::Bilinear, TextureWrapMode::Clamp, 1.0f, 1.0f},
        // At the seam the last and first texels blend half and half.
        SampleCase{"BilinearRepeatLeftEdge", FilterMode::Bilinear, TextureWrapMode::Repeat, 0.0f, 0.5f},
        SampleCase{"BilinearRepeatRightEdge", FilterMode::Bilinear, TextureWrapMode::Repeat, 1.0f, 0.5f},
        SampleCase{"BilinearRepeatNegative", FilterMode::Bilinear, TextureWrapMode::Repeat, -1.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Converting NaN, infinity or an oversized float to int is undefined in C++, so such coordinates
// must be dealt with before a texel index is formed. 3e38 is finite, but overflows once multiplied
// by the width of 4. Which texel comes back is left open; it only has to lie within the ramp's
// range.
TEST(PixelBufferSample, NonFiniteOrHugeCoordinatesStayInside) {
    const PixelBuffer b = Ramp();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat}) {
        for (const auto filter : {FilterMode::Point, FilterMode::Bilinear}) {
            for (const float u : {inf, -inf, nan, 3e38f, -3e38f}) {
                const glm::vec4 c = b.Sample({u, u}, {filter, wrap});
                EXPECT_TRUE(std::isfinite(c.r) && c.r >= 0.0f && c.r <= 1.0f) << u;
            }
        }
    }
}

TEST(PixelBufferSample, EmptyBufferReadsTransparentBlack) {
    EXPECT_EQ(PixelBuffer().Sample({0.5f, 0.5f}, {}), glm::vec4(0.0f));
    // Having rows but no columns still counts as empty. Alpha is 0 here even though the format has
    // no alpha channel and its real pixels read as opaque.
    EXPECT_EQ(PixelBuffer(0, 3, TextureFormat::RGB24).Sample({0.5f, 0.5f}, {}), glm::vec4(0.0f));
}

// Eight-bit formats may be off by half a step, 0.5 / 255, while the float format must return the
// input exactly. RGB24 drops alpha, so 0.4 comes back as 1.
TEST(PixelBufferFormat, RoundTripsEachFormat) {
    const glm::vec4 in{0.2f, 0.6f, 1.0f, 0.4f};
    struct Case {
        TextureFormat format;
        int bytes;
        glm::vec4 expected;
        float tolerance;
    };
    const Case cases[] = {
        {TextureFormat::RGB24, 3, {0.2f, 0.6f, 1.0f, 1.0f}, 0.5f / 255.0f},
        {TextureFormat::RGBA32, 4, in, 0.5f / 255.0f},
        {TextureFormat::RGBAFloat, 16, in, 0.0f},
    };
    for (const Case& c : cases) {
        PixelBuffer b(3, 2, c.format);
        // Rows are packed without padding: 3 by 2 pixels take 18, 24 and 96 bytes.
        EXPECT_EQ(b.bytes().size(), static_cast<size_t>(3 * 2 * c.bytes));
        b.SetPixel(2, 1, in);
        const glm::vec4 out = b.GetPixel(2, 1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expected[i], c.tolerance);
        // The left neighbour must still hold its initial zeros, which catches a write with the
        // wrong pixel stride.
        EXPECT_EQ(b.GetPixel(1, 1),
                  c.format == TextureFormat::RGB24 ? glm::vec4(0, 0, 0, 1) : glm::vec4(0.0f));
    }
}

TEST(PixelBufferFormat, EightBitChannelsClampAndRound) {
    PixelBuffer b(1, 1, TextureFormat::RGBA32);
    // One case per channel: below range gives 0, above range gives 1, NaN gives 0, and 128.4
    // rounds to 128.
    b.SetPixel(0, 0, {-3.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(), 128.4f / 255.0f});
    EXPECT_EQ(b.GetPixel(0, 0), glm::vec4(0.0f, 1.0f, 0.0f, 128.0f / 255.0f));
}

// The inline conversions must give what the original library calls gave: b / 255 on read, and on
// write lround of the clamped value times 255 (halves away from zero, NaN as 0).
TEST(PixelBufferFormat, ConversionsMatchDivisionAndLround) {
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(PixelBuffer::ByteToFloat(static_cast<std::byte>(b)), static_cast<float>(b) / 255.0f) << b;
    // NaN is replaced before the clamp because std::clamp would pass it through, and lround has no
    // defined result for it.
    const auto reference = [](float v) {
        const float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
        return static_cast<int>(std::lround(c * 255.0f));
    };
    std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1e-30f, 1.0f + 1e-7f, 2.0f, -5.0f, std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::denorm_min(),
        // c * 255 just below one half, where adding a half in float rounds up.
        0.49999997f / 255.0f};
    // Around every byte value and every halfway point between two, a few ulps either way.
    for (int k = 0; k <= 255; ++k) {
        // For k = 0 the centres are 0 and 0.5 / 255, the point where the result flips from byte 0
        // to byte 1. For k = 255 the second centre exceeds 1 and exercises the clamp.
        for (const float centre : {k / 255.0f, (k + 0.5f) / 255.0f}) {
            float up = centre;
            float down = centre;
            for (int i = 0; i < 4; ++i) {
                values.push_back(up);
                values.push_back(down);
                up = std::nextafter(up, 2.0f);
                down = std::nextafter(down, -1.0f);
            }
        }
    }
    for (const float v : values) {
        ASSERT_EQ(std::to_integer<int>(PixelBuffer::FloatToByte(v)), reference(v)) << std::hexfloat << v;
        // The four-channel form, with the value in each lane.
        const glm::vec4 lanes{v, 1.0f - v, -v, v * 0.5f};
        std::byte p[4];
        // The lanes are derived from v in different ways, so for most values a mix-up between
        // channels shows as well as a rounding error.
        PixelBuffer::Encode8(p, lanes);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(std::to_integer<int>(p[i]), reference(lanes[i])) << std::hexfloat << v << " lane " << i;
    }
}

TEST(PixelBufferRows, RowsAreTheStorageOfEachFormat) {
    for (const auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::RGBAFloat}) {
        PixelBuffer b(3, 4, format);
        const size_t bpp = static_cast<size_t>(PixelBuffer::BytesPerPixel(format));
        EXPECT_EQ(b.Row(0), b.data());
        // Row 2 starts after two rows of three pixels: byte 18 for RGB24, 24 for RGBA32, 96 for
        // RGBAFloat.
        EXPECT_EQ(std::as_const(b).Row(2), b.bytes().data() + 2 * 3 * bpp);
        const glm::vec4 c{0.2f, 0.4f, 0.6f, 0.8f};
        // Writes the last pixel straight into the row. Comparing the whole storage with a SetPixel
        // twin then checks both the encoded bytes and that nothing else was touched.
        PixelBuffer::Encode(format, b.Row(3) + 2 * bpp, c);
        PixelBuffer expected(3, 4, format);
        expected.SetPixel(2, 3, c);
        EXPECT_EQ(b.bytes(), expected.bytes());
        EXPECT_EQ(PixelBuffer::Decode(format, b.Row(3) + 2 * bpp), b.GetPixel(2, 3));
    }
    PixelBuffer f(2, 2, TextureFormat::RGBAFloat);
    // A float row has four values per pixel, so index 4 + 3 is the alpha of pixel 1.
    f.FloatRow(1)[4 + 3] = 0.25f;
    EXPECT_EQ(f.GetPixel(1, 1), glm::vec4(0, 0, 0, 0.25f));
}

// A RowSampler is built for one v and then asked for many u, and must match a full Sample at each
// pair. The coordinates include borders, values needing a wrap, -3e9, which is beyond the range of
// a 32-bit int, and non-finite ones, used for both axes.
TEST(PixelBufferRows, RowSamplerGivesWhatSampleGives) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float coords[] = {0.0f,  0.01f, 0.125f, 0.3333f,       0.5f, 0.97f, 1.0f,
                            -0.2f, 1.7f,  -3e9f,  1e6f + 0.375f, inf,  nan};
    for (const auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::RGBAFloat}) {
        PixelBuffer b(5, 3, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) b.SetPixel(x, y, {x / 4.0f, y / 2.0f, (x * y) / 8.0f, 0.7f});
        for (const auto filter : {FilterMode::Point, FilterMode::Bilinear}) {
            for (const auto wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat}) {
                for (const float v : coords) {
                    const PixelBuffer::RowSampler row(b, v, {filter, wrap});
                    for (const float u : coords) {
                        const glm::vec4 want = b.Sample({u, v}, {filter, wrap});
                        const glm::vec4 got = row.Sample(u);
                        // Compares bits instead of using ==, which would treat 0 and -0 as equal
                        // and so hide a difference between the two paths.
                        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << u << " " << v;
                    }
                }
            }
        }
    }
    const PixelBuffer empty(0, 2, TextureFormat::RGBA32);
    EXPECT_EQ(PixelBuffer::RowSampler(empty, 0.5f, {}).Sample(0.5f), glm::vec4(0.0f));
}

TEST(PixelBufferRows, FillWritesWhatSetPixelWrites) {
    // Two channels lie outside 0 to 1, so Fill must treat them just as SetPixel does; in the 8-bit
    // formats they become 255 and 0.
    const glm::vec4 c{0.3f, 1.5f, -0.2f, 0.5f};
    for (const auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::RGBAFloat}) {
        // Covers a buffer with no pixels, a single pixel, an odd-sized block and a longer row,
        // since a bulk fill can go wrong at its start or its tail.
        for (const auto& [w, h] : {std::pair{0, 3}, {1, 1}, {7, 5}, {64, 3}}) {
            PixelBuffer filled(w, h, format);
            filled.Fill(c);
            PixelBuffer expected(w, h, format);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) expected.SetPixel(x, y, c);
            EXPECT_EQ(filled.bytes(), expected.bytes()) << w << "x" << h;
        }
    }
}

// Only negative sizes are refused; zero is a valid size and gives an empty buffer, as other tests
// here rely on.
TEST(PixelBufferFormat, NegativeSizeThrows) {
    EXPECT_THROW(PixelBuffer(-1, 2, TextureFormat::RGBA32), engine::ArgumentOutOfRangeException);
}

// Apply copies the editable pixels into what uploaded() returns, which is null until the first
// call. The green written after the first Apply therefore stays unseen until the second.
TEST(TexturePixels, RenderingSeesOnlyWhatWasApplied) {
    engine::Texture t;
    t.width = 2;
    t.height = 2;
    EXPECT_EQ(t.uploaded(), nullptr);
    t.pixels().SetPixel(1, 1, {1, 0, 0, 1});
    t.Apply();
    t.pixels().SetPixel(1, 1, {0, 1, 0, 1});
    EXPECT_EQ(t.uploaded()->GetPixel(1, 1), glm::vec4(1, 0, 0, 1));
    t.Apply();
    EXPECT_EQ(t.uploaded()->GetPixel(1, 1), glm::vec4(0, 1, 0, 1));
    // Changing the width alters the editable buffer too: the next pixels() call gives one that is
    // 3 wide.
    t.width = 3;
    EXPECT_EQ(t.pixels().width(), 3);
}

}  // namespace
