#include "platform/render/Text.h"

namespace render {

std::string DefaultFontPath() {
    return {};
}

void DrawText(RenderTexture& target, std::string_view utf8, const PixelRect& rect, const TextStyle& style) {
    (void)target;
    (void)utf8;
    (void)rect;
    (void)style;
}

glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float width) {
    (void)utf8;
    (void)style;
    (void)width;
    return {};
}

}  // namespace render
