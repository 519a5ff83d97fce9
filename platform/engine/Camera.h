#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Handle.h"

namespace engine {

// How transparent renderers are ordered for drawing: Default follows the projection (by distance for a
// perspective camera, by view depth for an orthographic one), CustomAxis by the position along
// transparencySortAxis.
enum class TransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2, CustomAxis = 3 };

// A camera: what the render pipeline draws from (enabled cameras by rising depth). It also runs in edit
// mode, so a camera is known to Camera::main() in the editor too. Authored fields: "enabled", "depth",
// "orthographic", "orthographicSize", "fieldOfView", "nearClipPlane", "farClipPlane", "aspect" (absent:
// from the pixel size), "backgroundColor", "cullingMask", "rect" ([x, y, width, height] of the screen,
// 0..1), "renderScale", "transparencySortMode" (member name or number), "transparencySortAxis".
class Camera : public Behaviour {
public:
    // The first enabled camera (in the order they were enabled) whose object is tagged "MainCamera", or
    // nullptr.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    float depth = 0.0f;
    bool orthographic = false;
    // Half the view's height in world units, for an orthographic camera.
    float orthographicSize = 5.0f;
    // Vertical, in degrees, for a perspective camera.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Layers drawn: bit n for layer n; -1 draws every layer.
    int32_t cullingMask = -1;
    // The part of the screen drawn into: x, y, width, height as fractions of it.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    // The render target's size relative to the pixel size (dynamic resolution), 1 by default.
    float renderScale = 1.0f;
    TransparencySortMode transparencySortMode = TransparencySortMode::Default;
    glm::vec3 transparencySortAxis{0.0f, 0.0f, 1.0f};

    // Width over height: as set, or from the pixel size until set (1 while the height is 0).
    float aspect() const;
    void aspect(float value) { _aspect = value; }
    void ResetAspect() { _aspect = 0.0f; }

    // The size of the camera's part of the screen, in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixel size times renderScale, rounded down (at least 1 while the pixel size is not 0; a scale
    // of 0 or NaN gives 1).
    int scaledPixelWidth() const;
    int scaledPixelHeight() const;

    bool RunsInEditMode() const override { return true; }
    void ReadFields(const FieldReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _aspect = 0.0f;
};

}  // namespace engine
