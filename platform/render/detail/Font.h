#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace render::detail {

// One rendered glyph: 8-bit coverage, rows top-down, placed from the pen on the baseline.
struct Glyph {
    float advance = 0;  // pixels from this pen position to the next
    int left = 0;       // from the pen to the bitmap's left column
    int top = 0;        // from the baseline up to the top edge of the bitmap's first row
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> coverage;
};

// A line's vertical measures at one pixel size, in pixels (descender negative, below the baseline).
struct LineMetrics {
    float ascender = 0;
    float descender = 0;
    float height = 0;
};

// The process's font (DefaultFontPath()), loaded on first use and freed at engine shutdown, with its
// glyphs cached per (code point, pixel size). Every call goes through Use, which holds the one lock, so
// drawing is safe from any thread. The cache is dropped whole when it grows past a few MiB; a glyph a
// caller holds stays valid.
class Font {
public:
    // Runs use(font) with the font locked. False (use not called) when no font could be loaded: that is
    // written to the engine log once per process.
    template <class F>
    static bool Use(F&& use) {
        return UseWith(&use,
                       [](void* f, Font& font) { (*static_cast<std::remove_reference_t<F>*>(f))(font); });
    }

    // The pixel size the calls below measure and render at; false when the face cannot take it.
    bool SetPixelSize(int pixels);
    const LineMetrics& metrics() const { return _metrics; }
    // Missing characters measure and render as the font's notdef glyph.
    float Advance(char32_t codePoint);
    std::shared_ptr<const Glyph> Render(char32_t codePoint);

    static constexpr size_t kCacheBytes = 4u << 20;

private:
    struct State;
    // Use without a std::function, so that a cached draw allocates nothing for it.
    static bool UseWith(void* context, void (*call)(void*, Font&));
    explicit Font(State& state) : _state(state) {}

    State& _state;
    LineMetrics _metrics;
};

}  // namespace render::detail
