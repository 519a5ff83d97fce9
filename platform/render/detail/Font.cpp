/*
 * Turns code points into advances and coverage bitmaps through FreeType, caching both in one
 * process-wide state. UseWith locks that state, loads the font on first need and passes the
 * callback a Font over it. The callback calls SetPixelSize first, then Advance and Render, which
 * look in the caches before touching the face. Shutdown frees everything under the same lock, and
 * the next use loads the font again.
 */
#include "platform/render/detail/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/engine/EngineLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/render/Text.h"

namespace render::detail {

namespace {

// The size fills the high 32 bits and the code point the low ones, so sizes never share an entry:
// 'A' (0x41) at 16 pixels gives 0x1000000041.
uint64_t Key(char32_t codePoint, int pixels) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(pixels)) << 32) | codePoint;
}

// Advances are a few bytes each; past this many they are dropped like the bitmaps.
constexpr size_t kMaxAdvances = 1u << 16;

}  // namespace

// UseWith holds the mutex for the whole callback, and the shutdown callback holds it around Free,
// so the methods here and in Font take no lock themselves.
struct Font::State {
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool attempted = false;
    int pixels = 0;    // the size the caller asked for
    int faceSize = 0;  // the size the face is set to
    std::unordered_map<int, LineMetrics> metrics;
    std::unordered_map<uint64_t, std::shared_ptr<const Glyph>> glyphs;
    std::unordered_map<uint64_t, float> advances;
    size_t glyphBytes = 0;

    void Free() {
        glyphs.clear();
        advances.clear();
        metrics.clear();
        glyphBytes = 0;
        pixels = 0;
        faceSize = 0;
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
        face = nullptr;
        library = nullptr;
        attempted = false;
    }

    // False with why when no font is there to use; tried once per boot.
    bool Load(std::string& problem) {
        if (attempted) return face != nullptr;
        attempted = true;
        const std::string path = DefaultFontPath();
        if (path.empty()) {
            problem = "no CJK font file is installed (set LUNVAR_FONT to one)";
        } else if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            problem = "FreeType cannot start";
        } else if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            problem = "cannot read the font file " + path;
        } else if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            problem = "the font " + path + " has no Unicode character map";
        }
        if (problem.empty()) return true;
        Free();
        // Free cleared the flag; setting it again keeps later calls from searching for a font on
        // every draw until shutdown resets it.
        attempted = true;
        return false;
    }

    // The face's size follows the glyphs asked for: cached glyphs never need it set.
    bool SizeFace(int wanted) {
        if (faceSize == wanted) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(wanted)) != 0) {
            // After a failure the face's size is unknown; 0 makes the next request for a real size
            // set it again.
            faceSize = 0;
            return false;
        }
        faceSize = wanted;
        return true;
    }
};

bool Font::UseWith(void* context, void (*call)(void*, Font&)) {
    static State* state = [] {
        auto* s = new State();
        engine::FrameLoop::AddShutdownCallback([s] {
            const std::lock_guard lock(s->mutex);
            s->Free();
        });
        return s;
    }();
    std::string problem;
    {
        const std::lock_guard lock(state->mutex);
        if (state->Load(problem)) {
            Font font(*state);
            // Runs under a mutex that is not recursive, so the callback must not enter UseWith
            // again, nor keep the Font for use after it returns.
            call(context, font);
            return true;
        }
    }
    // Once per process, and outside the lock (a log callback may draw): a missing font would otherwise
    // flood the log every frame and every boot.
    static std::atomic<bool> warned{false};
    if (!problem.empty() && !warned.exchange(true))
        engine::EngineLog::LogWarning("[Text] No text is drawn: " + problem);
    return false;
}

bool Font::SetPixelSize(int pixels) {
    State& s = _state;
    if (pixels < 1) return false;
    auto it = s.metrics.find(pixels);
    if (it == s.metrics.end()) {
        if (!s.SizeFace(pixels)) return false;
        const FT_Size_Metrics& m = s.face->size->metrics;
        LineMetrics line;
        // FreeType reports these in 1/64 pixel, so 640 becomes 10 pixels.
        line.ascender = static_cast<float>(m.ascender) / 64.0f;
        line.descender = static_cast<float>(m.descender) / 64.0f;
        line.height = static_cast<float>(m.height) / 64.0f;
        // A line height of 0 would stack all lines on one baseline, so the ascender minus the
        // (usually negative) descender stands in: 12 - (-4) = 16.
        if (line.height <= 0) line.height = line.ascender - line.descender;
        if (line.height <= 0) line.height = static_cast<float>(pixels);
        it = s.metrics.emplace(pixels, line).first;
    }
    // On a cached size the face may still be set to another one; Advance and Render pass this
    // value to SizeFace before loading a glyph.
    s.pixels = pixels;
    _metrics = it->second;
    return true;
}

float Font::Advance(char32_t codePoint) {
    State& s = _state;
    const uint64_t key = Key(codePoint, s.pixels);
    if (const auto it = s.advances.find(key); it != s.advances.end()) return it->second;
    if (const auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second->advance;
    float advance = 0;
    if (s.SizeFace(s.pixels) &&
        FT_Load_Glyph(s.face, FT_Get_Char_Index(s.face, codePoint), FT_LOAD_DEFAULT) == 0)
        advance = static_cast<float>(s.face->glyph->advance.x) / 64.0f;
    if (s.advances.size() >= kMaxAdvances) s.advances.clear();
    // A failed load is stored as 0 too, so it is not tried again until the cache is cleared.
    s.advances.emplace(key, advance);
    return advance;
}

std::shared_ptr<const Glyph> Font::Render(char32_t codePoint) {
    State& s = _state;
    const uint64_t key = Key(codePoint, s.pixels);
    if (const auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second;
    auto glyph = std::make_shared<Glyph>();
    if (s.SizeFace(s.pixels) &&
        FT_Load_Glyph(s.face, FT_Get_Char_Index(s.face, codePoint), FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = s.face->glyph;
        glyph->advance = static_cast<float>(slot->advance.x) / 64.0f;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph->left = slot->bitmap_left;
            glyph->top = slot->bitmap_top;
            glyph->width = static_cast<int>(bitmap.width);
            glyph->rows = static_cast<int>(bitmap.rows);
            const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
            // Other pixel modes are not converted: the glyph keeps its advance but has no ink.
            if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) glyph->width = glyph->rows = 0;
            glyph->coverage.resize(static_cast<size_t>(glyph->width) * static_cast<size_t>(glyph->rows));
            for (int y = 0; y < glyph->rows; ++y) {
                // A negative pitch means the rows are stored bottom-up.
                const int source = bitmap.pitch >= 0 ? y : glyph->rows - 1 - y;
                const unsigned char* row =
                    bitmap.buffer + static_cast<ptrdiff_t>(source) * std::abs(bitmap.pitch);
                unsigned char* out =
                    glyph->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph->width);
                for (int x = 0; x < glyph->width; ++x) {
                    // Mono rows pack eight pixels per byte, leftmost in the high bit: x = 10 reads
                    // byte 1 shifted right by 5, giving 255 or 0.
                    out[x] = mono ? ((row[x >> 3] >> (7 - (x & 7))) & 1u ? 255 : 0) : row[x];
                }
            }
        }
    }
    const size_t bytes = glyph->coverage.size() + sizeof(Glyph);
    // The whole cache is dropped, not single entries; glyphs already handed out live on through
    // their shared_ptr. A glyph larger than the limit is still stored, and goes at the next
    // insert.
    if (s.glyphBytes + bytes > kCacheBytes) {
        s.glyphs.clear();
        s.glyphBytes = 0;
    }
    s.glyphBytes += bytes;
    s.glyphs.emplace(key, glyph);
    return glyph;
}

}  // namespace render::detail
