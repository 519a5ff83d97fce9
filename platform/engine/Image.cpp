/*
 * Reads an image's authored fields on top of the Graphic ones and works out how much of it shows.
 * The fill amount is stored as given and clamped only when asked for.
 */
#include "platform/engine/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FieldReader.h"

namespace engine {

float Image::shownFillAmount() const {
    if (type != Type::Filled) return 1.0f;
    // Tested first because std::clamp would hand NaN back, its comparisons all being false.
    // Otherwise 1.7 shows as 1 and -0.2 as 0.
    if (std::isnan(_fillAmount)) return 0.0f;
    return std::clamp(_fillAmount, 0.0f, 1.0f);
}

void Image::ReadFields(const FieldReader& reader) {
    Graphic::ReadFields(reader);
    if (reader.Has("sprite")) sprite = reader.AssetReference<Texture>("sprite");
    reader.ReadEnum("type", type,
                    {{"Simple", Type::Simple},
                     {"Sliced", Type::Sliced},
                     {"Tiled", Type::Tiled},
                     {"Filled", Type::Filled}});
    reader.ReadEnum("fillMethod", fillMethod,
                    {{"Horizontal", FillMethod::Horizontal},
                     {"Vertical", FillMethod::Vertical},
                     {"Radial90", FillMethod::Radial90},
                     {"Radial180", FillMethod::Radial180},
                     {"Radial360", FillMethod::Radial360}});
    reader.Read("fillOrigin", fillOrigin);
    reader.Read("fillClockwise", fillClockwise);
    reader.Read("fillAmount", _fillAmount);
}

}  // namespace engine
