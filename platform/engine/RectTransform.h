#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Transform.h"

namespace engine {

// The transform of a UI element: a rectangle placed in its parent's rectangle. anchorMin and anchorMax
// are points of the parent's rectangle (0..1 each way); anchoredPosition places the pivot relative to
// the anchors; sizeDelta is the rectangle's size beyond the distance between the anchors (its whole size
// when both anchors are one point). A scene object gets one instead of a plain Transform when the scene
// authors "transform": {"type": "RectTransform", "anchoredPosition": [x, y], "sizeDelta": [w, h],
// "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], ...}.
class RectTransform final : public Transform {
public:
    // The rectangle in its own space: x and y of the lower left corner relative to the pivot, width, height.
    struct Rect {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };

    RectTransform() : Transform("RectTransform") {}

    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};

    // The size from the anchors and sizeDelta, within the parent's rectangle (a parent that is not a
    // RectTransform counts as a rectangle of size 0).
    Rect rect() const;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
