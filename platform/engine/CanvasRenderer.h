#pragma once

#include "platform/engine/Component.h"

namespace engine {

// The UI's per-element draw state: the alpha that the render pipeline multiplies into the element's
// colour. Authored as {"alpha": 1}.
class CanvasRenderer : public Component {
public:
    float GetAlpha() const { return _alpha; }
    // Stored as given; the pipeline clamps when it draws.
    void SetAlpha(float alpha) { _alpha = alpha; }

    void ReadFields(const FieldReader& reader) override;

private:
    float _alpha = 1.0f;
};

}  // namespace engine
