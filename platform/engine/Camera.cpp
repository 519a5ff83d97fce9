/*
 * Keeps the set of enabled cameras and derives their pixel sizes from the screen. OnEnable and
 * OnDisable maintain the set, which main() and the list and count queries walk in order. Sizes
 * build on each other: the screen and rect give the pixel size, which gives the default aspect
 * and, with renderScale, the scaled size.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Screen.h"
#include "platform/engine/detail/EnabledSet.h"

namespace engine {
namespace {

// A function-local static is built on first use, so it does not depend on the initialization order
// of other globals.
detail::EnabledSet<Camera>& Enabled() {
    static detail::EnabledSet<Camera> cameras;
    return cameras;
}

// NaN fractions and scales count as 0: converting NaN to int would be undefined.
int Fraction(int whole, float part) {
    // Written as a negated comparison so that NaN lands here too. Otherwise 1280 at 0.5 gives 640,
    // and a part above 1 counts as 1.
    if (!(part > 0.0f)) return 0;
    const double value = std::round(static_cast<double>(whole) * std::min(part, 1.0f));
    return static_cast<int>(value);
}

int Scaled(int pixels, float scale) {
    if (pixels <= 0) return 0;
    if (!(scale > 0.0f)) return 1;
    // 1280 at 0.75 gives 960; 3 at 0.1 floors to 0 and is raised to 1 below. The two caps keep the
    // result within int even for an infinite scale.
    const double value = std::floor(static_cast<double>(pixels) * std::min(scale, 1.0e4f));
    return std::max(1, static_cast<int>(std::min(value, 1.0e9)));
}

}  // namespace

Camera* Camera::main() {
    for (const auto& c : Enabled().items()) {
        // The handle is tested first because a camera in the set may have been destroyed.
        if (c && c->sceneObject().CompareTag("MainCamera")) return c.Get();
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> result;
    for (const auto& c : Enabled().items()) {
        if (c) result.push_back(c.Get());
    }
    return result;
}

int Camera::allCamerasCount() {
    // Counts living cameras rather than the set's size, to agree with allCameras().
    return static_cast<int>(std::count_if(Enabled().items().begin(), Enabled().items().end(),
                                          [](const auto& c) { return c.IsAlive(); }));
}

float Camera::aspect() const {
    // Zero or less means not set: the ratio is then worked out on each call, so it follows screen
    // and rect changes, such as 1280 by 720 giving about 1.78.
    if (_aspect > 0.0f) return _aspect;
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

int Camera::pixelWidth() const {
    return Fraction(Screen::width(), rect.z);
}

int Camera::pixelHeight() const {
    return Fraction(Screen::height(), rect.w);
}

int Camera::scaledPixelWidth() const {
    return Scaled(pixelWidth(), renderScale);
}

int Camera::scaledPixelHeight() const {
    return Scaled(pixelHeight(), renderScale);
}

void Camera::OnEnable() {
    Enabled().Add(this);
}

void Camera::OnDisable() {
    Enabled().Remove(this);
}

void Camera::ReadFields(const FieldReader& reader) {
    if (bool on = enabled(); reader.Read("enabled", on)) enabled(on);
    reader.Read("depth", depth);
    reader.Read("orthographic", orthographic);
    reader.Read("orthographicSize", orthographicSize);
    reader.Read("fieldOfView", fieldOfView);
    reader.Read("nearClipPlane", nearClipPlane);
    reader.Read("farClipPlane", farClipPlane);
    // Reads into the stored override, so an authored 0 leaves the aspect derived from the pixel
    // size.
    reader.Read("aspect", _aspect);
    reader.Read("backgroundColor", backgroundColor);
    reader.Read("cullingMask", cullingMask);
    reader.Read("rect", rect);
    reader.Read("renderScale", renderScale);
    reader.ReadEnum("transparencySortMode", transparencySortMode,
                    {{"Default", TransparencySortMode::Default},
                     {"Perspective", TransparencySortMode::Perspective},
                     {"Orthographic", TransparencySortMode::Orthographic},
                     {"CustomAxis", TransparencySortMode::CustomAxis}});
    reader.Read("transparencySortAxis", transparencySortAxis);
}

}  // namespace engine
