#include "platform/render/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/render/detail/Font.h"
#include "platform/render/detail/Utf8.h"

namespace render {

namespace {

// Large enough for any title; bounds one glyph's bitmap to a MiB.
constexpr int kMaxPixelSize = 1024;

struct Item {
    char32_t codePoint = 0;
    float advance = 0;
};

// Items [begin, end) of one drawn line; width leaves out trailing spaces.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
};

struct Layout {
    std::vector<Item> items;
    std::vector<Line> lines;
    float width = 0;
};

// Scripts written without spaces: a line may break before or after any of their characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Closing punctuation stays on the line of the character before it.
bool ClosesText(char32_t c) {
    static constexpr std::u32string_view kClosing = U"、。，．：；！？）〉》」』】〕〗”’…ー,.;:!?)]}";
    return kClosing.find(c) != std::u32string_view::npos;
}

int PixelSize(float fontSize) {
    if (!(fontSize >= 0.5f)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(fontSize, static_cast<float>(kMaxPixelSize))));
}

float WidthOf(const std::vector<Item>& items, size_t begin, size_t end) {
    while (end > begin && items[end - 1].codePoint == ' ') --end;
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += items[i].advance;
    return width;
}

// Breaks one paragraph [begin, end) into lines no wider than maxWidth (no limit when <= 0): at the
// last space or wide-script boundary that fits, else before the character that overflows.
void BreakParagraph(Layout& layout, size_t begin, size_t end, float maxWidth) {
    const auto& items = layout.items;
    size_t start = begin;
    size_t lastBreak = begin;  // where the next line may start; begin = none
    float pen = 0;
    for (size_t i = begin; i < end; ++i) {
        const Item& item = items[i];
        const bool space = item.codePoint == ' ';
        for (;;) {
            if (i > start && !space && !ClosesText(item.codePoint) &&
                (items[i - 1].codePoint == ' ' || BreaksAnywhere(item.codePoint) ||
                 BreaksAnywhere(items[i - 1].codePoint)))
                lastBreak = i;
            // Spaces may hang past the edge: they are never the cause of a break.
            if (maxWidth <= 0 || space || i == start || pen + item.advance <= maxWidth + 1e-3f) break;
            const size_t cut = lastBreak > start ? lastBreak : i;
            layout.lines.push_back({start, cut, WidthOf(items, start, cut)});
            start = cut;
            lastBreak = start;
            pen = 0;
            for (size_t k = start; k < i; ++k) pen += items[k].advance;
        }
        pen += item.advance;
    }
    layout.lines.push_back({start, end, WidthOf(items, start, end)});
}

// Lays out into the calling thread's reused storage, so that drawing the same texts allocates nothing.
const Layout& LayOut(detail::Font& font, std::string_view utf8, float maxWidth) {
    thread_local Layout layout;
    // A very long text once must not pin its storage for the thread's life.
    constexpr size_t kKeptItems = 4096;
    if (layout.items.capacity() > kKeptItems) layout = Layout();
    layout.items.clear();
    layout.lines.clear();
    layout.width = 0;
    size_t paragraph = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = detail::NextCodePoint(utf8, i);
        if (c == '\n') {
            BreakParagraph(layout, paragraph, layout.items.size(), maxWidth);
            paragraph = layout.items.size();
            continue;
        }
        if (c == '\t') c = ' ';
        if (c < 0x20 || c == 0x7F) continue;  // other control characters take no room
        layout.items.push_back({c, font.Advance(c)});
    }
    if (!utf8.empty()) BreakParagraph(layout, paragraph, layout.items.size(), maxWidth);
    for (const Line& line : layout.lines) layout.width = std::max(layout.width, line.width);
    return layout;
}

bool Finite(const PixelRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// The pixels whose centres lie inside [from, to), within [0, size).
void ClipSpan(float from, float to, int size, int& first, int& last) {
    first = static_cast<int>(std::clamp(std::ceil(from - 0.5f), 0.0f, static_cast<float>(size)));
    last = static_cast<int>(std::clamp(std::ceil(to - 0.5f), 0.0f, static_cast<float>(size)));
}

// Straight-alpha "over": the glyph's coverage times the colour's alpha over the pixel's colour.
glm::vec4 Over(const glm::vec4& d, const glm::vec4& color, float a) {
    if (a >= 1) return glm::vec4(glm::vec3(color), 1.0f);
    const float keep = d.a * (1.0f - a);
    const float outA = a + keep;
    const glm::vec3 rgb = outA > 0 ? (glm::vec3(color) * a + glm::vec3(d) * keep) / outA : glm::vec3(0);
    return glm::vec4(rgb, outA);
}

void DrawGlyph(PixelBuffer& target, const detail::Glyph& glyph, int penX, int baseline,
               const glm::vec4& color, int clipX0, int clipY0, int clipX1, int clipY1) {
    const int x0 = penX + glyph.left;
    // Bitmap row 0 is the top one: it covers the pixel row just below the glyph's top edge.
    const int topRow = baseline + glyph.top - 1;
    const TextureFormat format = target.format();
    const size_t bpp = static_cast<size_t>(PixelBuffer::BytesPerPixel(format));
    for (int j = 0; j < glyph.rows; ++j) {
        const int y = topRow - j;
        if (y < clipY0 || y >= clipY1) continue;
        const unsigned char* row =
            glyph.coverage.data() + static_cast<size_t>(j) * static_cast<size_t>(glyph.width);
        const int from = std::max(0, clipX0 - x0);
        const int to = std::min(glyph.width, clipX1 - x0);
        std::byte* out = target.Row(y);
        for (int i = from; i < to; ++i) {
            if (row[i] == 0) continue;
            const float a = PixelBuffer::ByteToFloat(static_cast<std::byte>(row[i])) * color.a;
            if (a <= 0) continue;
            std::byte* p = out + static_cast<size_t>(x0 + i) * bpp;
            // An opaque pixel does not read the target.
            const glm::vec4 d = a >= 1 ? glm::vec4(0.0f) : PixelBuffer::Decode(format, p);
            PixelBuffer::Encode(format, p, Over(d, color, a));
        }
    }
}

}  // namespace

std::string DefaultFontPath() {
    std::error_code ec;
    if (const char* chosen = std::getenv("LUNVAR_FONT"); chosen != nullptr && *chosen != '\0') {
        if (std::filesystem::is_regular_file(chosen, ec)) return chosen;
    }
    static constexpr const char* kCandidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    };
    for (const char* path : kCandidates) {
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

void DrawText(RenderTexture& target, std::string_view utf8, const PixelRect& rect, const TextStyle& style) {
    const int pixels = PixelSize(style.fontSize);
    if (utf8.empty() || pixels == 0 || !Finite(rect) || rect.width <= 0 || rect.height <= 0) return;
    int clipX0 = 0, clipX1 = 0, clipY0 = 0, clipY1 = 0;
    ClipSpan(rect.x, rect.x + rect.width, target.width(), clipX0, clipX1);
    ClipSpan(rect.y, rect.y + rect.height, target.height(), clipY0, clipY1);
    if (clipX0 >= clipX1 || clipY0 >= clipY1) return;

    detail::Font::Use([&](detail::Font& font) {
        if (!font.SetPixelSize(pixels)) return;
        const Layout& layout = LayOut(font, utf8, style.wrap ? rect.width : 0);
        const detail::LineMetrics& m = font.metrics();
        const int anchor = static_cast<int>(style.alignment);
        const int column = std::clamp(anchor, 0, 8) % 3;
        const int band = std::clamp(anchor, 0, 8) / 3;
        const float blockHeight = static_cast<float>(layout.lines.size()) * m.height;
        const float rectTop = rect.y + rect.height;
        const float blockTop = band == 0   ? rectTop
                               : band == 1 ? rect.y + (rect.height + blockHeight) / 2.0f
                                           : rect.y + blockHeight;
        // Glyph ink may reach a little past its advance and line box.
        const float margin = static_cast<float>(pixels);
        for (size_t k = 0; k < layout.lines.size(); ++k) {
            const Line& line = layout.lines[k];
            const float baseline = blockTop - m.ascender - static_cast<float>(k) * m.height;
            if (baseline - margin >= static_cast<float>(clipY1) ||
                baseline + margin < static_cast<float>(clipY0))
                continue;
            float pen = column == 0   ? rect.x
                        : column == 1 ? rect.x + (rect.width - line.width) / 2.0f
                                      : rect.x + rect.width - line.width;
            const int baseRow = static_cast<int>(std::floor(baseline + 0.5f));
            for (size_t i = line.begin; i < line.end; ++i) {
                const Item& item = layout.items[i];
                if (pen - margin >= static_cast<float>(clipX1)) break;
                if (item.codePoint != ' ' && pen + item.advance + margin >= static_cast<float>(clipX0)) {
                    const auto glyph = font.Render(item.codePoint);
                    DrawGlyph(target.color(), *glyph, static_cast<int>(std::floor(pen + 0.5f)), baseRow,
                              style.color, clipX0, clipY0, clipX1, clipY1);
                }
                pen += item.advance;
            }
        }
    });
}

glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float width) {
    const int pixels = PixelSize(style.fontSize);
    glm::vec2 size(0.0f);
    if (utf8.empty() || pixels == 0) return size;
    detail::Font::Use([&](detail::Font& font) {
        if (!font.SetPixelSize(pixels)) return;
        const Layout& layout = LayOut(font, utf8, style.wrap && std::isfinite(width) ? width : 0);
        size = {layout.width, static_cast<float>(layout.lines.size()) * font.metrics().height};
    });
    return size;
}

}  // namespace render
