#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/RenderTexture.h"

namespace render {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// A rectangle in a target's pixels, origin at the bottom left.
struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct TextStyle {
    float fontSize = 14;  // pixel height of a line's em
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at the rectangle's width
};

// The font file every text is drawn with (a CJK-capable system font); empty when none was found.
std::string DefaultFontPath();

// Draws UTF-8 text into the target, alpha-blended, clipped to rect and the target. Invalid UTF-8
// shows as U+FFFD; "\n" breaks a line.
void DrawText(RenderTexture& target, std::string_view utf8, const PixelRect& rect, const TextStyle& style);

// The size the text takes when drawn at that style within width (no wrapping when width <= 0).
glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float width = 0);

}  // namespace render
