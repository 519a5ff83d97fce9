#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Handle.h"

// Camera sort settings and the UI overlay, applied once when created, in play mode and in the editor:
// MainCam gets sortMode and sortAxis, and UICam, when set, joins the camera stack of MainCam's render
// pipeline data. The UI camera is added only when it is not already in the stack, so that a re-creation
// (each edit-mode reload) does not draw the overlay twice. Nothing undoes the entry when the component
// goes away. MainCam is required (engine::NullReferenceException), and with UICam set so is MainCam's
// pipeline data.
class PipelineCam : public engine::Behaviour {
public:
    engine::Handle<engine::Camera> MainCam;
    engine::Handle<engine::Camera> UICam;
    engine::TransparencySortMode sortMode = engine::TransparencySortMode::Default;
    glm::vec3 sortAxis{0.0f, 0.0f, 1.0f};

    bool RunsInEditMode() const override { return true; }
    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void OnCreate() override;

private:
    void SetCameraSort();
};
