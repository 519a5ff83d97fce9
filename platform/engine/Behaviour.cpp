/*
 * Switches a behaviour on or off, on the main thread, and reports the change to the world.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/MainThread.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/detail/World.h"

namespace engine {

void Behaviour::enabled(bool value) {
    LUNVAR_ASSERT_MAIN_THREAD("Behaviour::enabled");
    // Setting the same value again ends here, without another sync.
    if (_enabled == value) return;
    _enabled = value;
    detail::World::SyncBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return _enabled && sceneObject().activeInHierarchy();
}

}  // namespace engine
