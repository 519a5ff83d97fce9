/*
 * Once per frame, copies the text and bar fill of the followed loading view to the progress line,
 * or hides the line when there is no active view.
 */
#include "apps/lunvar/LaunchProgress.h"

#include "Lib/Launch/LaunchLoadView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace lunvar {

LaunchProgress::LaunchProgress(std::unique_ptr<ProgressLine> line) : _line(std::move(line)) {
    _callback = engine::FrameLoop::AddStageCallback(engine::Stage::EndOfFrame, 0, [this] { Refresh(); });
}

LaunchProgress::~LaunchProgress() {
    // Removed first, so no Refresh can reach the line after it is finished.
    engine::FrameLoop::RemoveStageCallback(_callback);
    Finish();
}

void LaunchProgress::Follow(const engine::Scene& scene) {
    // Cleared first, so a scene without a loading view does not keep the earlier one.
    _view = nullptr;
    for (engine::SceneObject* root : scene.GetRootSceneObjects()) {
        if (LaunchLoadView* view = root->GetComponentInChildren<LaunchLoadView>(true)) {
            _view = view;
            return;
        }
    }
}

void LaunchProgress::Refresh() {
    LaunchLoadView* view = _view.Get();
    if (view == nullptr || !view->sceneObject().activeInHierarchy()) {
        _line->Hide();
        return;
    }
    // Either field may be unset; empty text or zero fill is shown then.
    const engine::Text* text = view->ProgressTxt.Get();
    const engine::Image* bar = view->ProgressBarImg.Get();
    _line->Show(text != nullptr ? text->text() : std::string_view(),
                bar != nullptr ? bar->fillAmount() : 0.0f);
}

void LaunchProgress::Finish() {
    _line->Finish();
}

}  // namespace lunvar
