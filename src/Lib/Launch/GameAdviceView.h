#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Text.h"
#include "platform/tasks/Task.h"

// The advice splash shown before loading: an advice text, which code never touches, and a publishing
// line shown or hidden by channel. Its object needs a canvas renderer, through which it fades.
class GameAdviceView : public engine::Behaviour {
public:
    engine::Handle<engine::Text> contentTxt;
    engine::Handle<engine::Text> publishingTxt;

    // Shows the splash (the publishing line hidden in the Brakel channel, shown in every other), waits
    // 2000 ms of game time, starts a 1 s fade to alpha 0 without awaiting it, waits 1000 ms more and
    // hides the splash; completes once it is hidden. Game time: the waits follow the time scale (at 0 the
    // task never completes) and count in the update phase, without cancellation. The alpha is not
    // restored. With publishingTxt set and GamePackConfig::Instance not loaded it raises
    // engine::NullReferenceException before showing anything.
    tasks::Task<void> PopAdvice();

    void ReadFields(const engine::FieldReader& reader) override;
};
