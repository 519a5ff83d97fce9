/*
 * Works out a UI rectangle by recursing up through its RectTransform parents, and loads the layout
 * fields.
 */
#include "platform/engine/RectTransform.h"

#include "platform/engine/FieldReader.h"

namespace engine {

RectTransform::Rect RectTransform::rect() const {
    glm::vec2 parentSize(0.0f);
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) {
        const Rect r = p->rect();
        parentSize = {r.width, r.height};
    }
    // For a parent 200 wide, anchors at 0 and 1 and a sizeDelta of -20, the width is 200 * 1 - 20
    // = 180.
    const glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::ReadFields(const FieldReader& reader) {
    reader.Read("anchoredPosition", anchoredPosition);
    reader.Read("sizeDelta", sizeDelta);
    reader.Read("anchorMin", anchorMin);
    reader.Read("anchorMax", anchorMax);
    reader.Read("pivot", pivot);
}

}  // namespace engine
