/*
 * Holds the stack lookup and the reading of a camera's pipeline fields.
 */
#include "platform/engine/CameraPipelineData.h"

#include <algorithm>

#include "platform/engine/FieldReader.h"

namespace engine {

bool CameraPipelineData::StackContains(const Camera* camera) const {
    // Null would otherwise match an empty handle left in the stack.
    if (camera == nullptr) return false;
    return std::any_of(cameraStack.begin(), cameraStack.end(),
                       [camera](const auto& c) { return c.Get() == camera; });
}

void CameraPipelineData::ReadFields(const FieldReader& reader) {
    reader.ReadEnum("renderType", renderType,
                    {{"Base", CameraRenderType::Base}, {"Overlay", CameraRenderType::Overlay}});
    // Tested first so that an absent field keeps the current stack instead of replacing it.
    if (reader.Has("cameraStack")) cameraStack = reader.References<Camera>("cameraStack");
}

}  // namespace engine
