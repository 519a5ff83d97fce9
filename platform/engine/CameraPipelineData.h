#pragma once

#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {

// A base camera draws the scene into its target; an overlay camera draws only as part of a base
// camera's stack, over what the base camera drew.
enum class CameraRenderType { Base = 0, Overlay = 1 };

// The render pipeline's data for the camera on the same object: its render type and, for a base camera,
// its stack of overlay cameras, drawn after it in list order. Destroyed cameras stay in the list as empty
// handles and are skipped. Authored fields: "renderType" (member name or number), "cameraStack" (a list
// of references).
class CameraPipelineData : public Component {
public:
    CameraRenderType renderType = CameraRenderType::Base;
    std::vector<Handle<Camera>> cameraStack;

    // Whether the camera is in the stack.
    bool StackContains(const Camera* camera) const;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
