#include "Lib/Launch/LaunchPopupView.h"

#include "platform/engine/Application.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"

void LaunchPopupView::OnCreate() {
    Btn->onClick().AddListener([] { engine::Application::Quit(); });
}

void LaunchPopupView::Show() {
    sceneObject().SetActive(true);
}

void LaunchPopupView::Hide() {
    sceneObject().SetActive(false);
}

void LaunchPopupView::ReadFields(const engine::FieldReader& reader) {
    Btn = reader.Reference<engine::Button>("Btn");
}
