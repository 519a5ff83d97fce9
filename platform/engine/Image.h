#pragma once

#include "platform/engine/Graphic.h"
#include "platform/engine/Texture.h"

namespace engine {

// A UI image: a sprite drawn whole, sliced, tiled or filled. In Filled mode only the fillAmount part of
// it shows, along fillMethod from fillOrigin. Authored fields: the Graphic's, "sprite" ({"asset": name}),
// "type", "fillMethod" (member names or numbers), "fillOrigin", "fillClockwise", "fillAmount".
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Handle<Texture> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // The amount as set, unclamped (a progress of 1.7 reads back 1.7).
    float fillAmount() const { return _fillAmount; }
    void fillAmount(float value) { _fillAmount = value; }
    // The part of the image that shows: in Filled mode the amount clamped to 0..1 (NaN shows nothing),
    // in every other mode 1.
    float shownFillAmount() const;

    void ReadFields(const FieldReader& reader) override;

private:
    float _fillAmount = 1.0f;
};

}  // namespace engine
