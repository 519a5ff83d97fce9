#include "Lib/Launch/LaunchLoadView.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"

void LaunchLoadView::OnCreate() {
    CurPer = 0;
    ProgressBarImg->fillAmount(0);
}

void LaunchLoadView::Show() {
    sceneObject().SetActive(true);
}

void LaunchLoadView::Hide() {
    sceneObject().SetActive(false);
}

void LaunchLoadView::SetProgress(float value) {
    CurPer = value;
    ProgressBarImg->fillAmount(value);
}

void LaunchLoadView::SetTxt(std::optional<std::string_view> value) {
    engine::Text* text = ProgressTxt.Get();
    if (text == nullptr) return;
    text->text(value ? std::optional<std::string>(std::string(*value)) : std::nullopt);
}

void LaunchLoadView::ReadFields(const engine::FieldReader& reader) {
    ProgressBarImg = reader.Reference<engine::Image>("ProgressBarImg");
    ProgressTxt = reader.Reference<engine::Text>("ProgressTxt");
    reader.Read("CurPer", CurPer);
}
