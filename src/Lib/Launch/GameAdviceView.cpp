#include "Lib/Launch/GameAdviceView.h"

#include "Lib/Base/GamePackConfig.h"
#include "Lib/Base/Util/Util.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tween/Tween.h"

tasks::Task<void> GameAdviceView::PopAdvice() {
    // Reached through a handle after each wait: a view destroyed meanwhile ends the task with
    // engine::NullReferenceException instead of touching freed memory.
    const engine::Handle<GameAdviceView> self(this);
    if (engine::Text* publishing = publishingTxt.Get()) {
        publishing->sceneObject().SetActive(GamePackConfig::Instance->sdkType != SdkType::Brakel);
    }
    sceneObject().SetActive(true);
    co_await tasks::Delay(2000, tasks::DelayType::GameTime, tasks::Timing::Update);
    Util::FadeAlpha(self->transform(), 0, 1, false);
    co_await tasks::Delay(1000, tasks::DelayType::GameTime, tasks::Timing::Update);
    self->sceneObject().SetActive(false);
}

void GameAdviceView::ReadFields(const engine::FieldReader& reader) {
    contentTxt = reader.Reference<engine::Text>("contentTxt");
    publishingTxt = reader.Reference<engine::Text>("publishingTxt");
}
