/*
 * Applies the authored sort settings to MainCam and stacks UICam on it when the component is
 * created.
 */
#include "Lib/Base/PipelineCam.h"

#include "platform/engine/CameraPipelineData.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"

void PipelineCam::OnCreate() {
    // Runs before the UICam test, so the sort settings take effect without a UI camera too, and
    // are already in place if the missing pipeline data throws below.
    SetCameraSort();
    engine::Camera* ui = UICam.Get();
    if (ui == nullptr) return;
    auto* data = MainCam->sceneObject().GetComponent<engine::CameraPipelineData>();
    if (data == nullptr)
        throw engine::NullReferenceException("Object reference not set to an instance of an object.");
    if (!data->StackContains(ui)) data->cameraStack.emplace_back(ui);
}

void PipelineCam::SetCameraSort() {
    MainCam->transparencySortMode = sortMode;
    MainCam->transparencySortAxis = sortAxis;
}

void PipelineCam::ReadFields(const engine::FieldReader& reader) {
    MainCam = reader.Reference<engine::Camera>("MainCam");
    UICam = reader.Reference<engine::Camera>("UICam");
    // Maps the authored member names to the engine's values; a further sort mode would need its
    // own pair here.
    reader.ReadEnum("sortMode", sortMode,
                    {{"Default", engine::TransparencySortMode::Default},
                     {"Perspective", engine::TransparencySortMode::Perspective},
                     {"Orthographic", engine::TransparencySortMode::Orthographic},
                     {"CustomAxis", engine::TransparencySortMode::CustomAxis}});
    reader.Read("sortAxis", sortAxis);
}
