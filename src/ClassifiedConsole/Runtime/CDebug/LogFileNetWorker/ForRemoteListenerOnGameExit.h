#pragma once

#include <functional>

#include "platform/engine/Behaviour.h"

// Lives on a scene object kept across scene loads, so it is destroyed when the application ends; then it
// invokes OnDestroyEvt.
class ForRemoteListenerOnGameExit : public engine::Behaviour {
public:
    std::function<void()> OnDestroyEvt;

protected:
    void OnDestroy() override;
};
