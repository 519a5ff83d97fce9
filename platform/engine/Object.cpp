/*
 * Gives each object its id and the control record that its handles share, and passes destruction
 * requests on to World.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/detail/World.h"

namespace engine {
namespace {

int32_t NextInstanceId() {
    // Atomic because objects may be constructed on several threads; signed atomic addition wraps
    // to negative ids instead of overflowing.
    static std::atomic<int32_t> next = 1;
    int32_t id = next.fetch_add(1);
    // Wrap-around skips zero so that an id is never "none".
    while (id == 0) id = next.fetch_add(1);
    return id;
}

}  // namespace

Object::Object() : _control(std::make_shared<detail::ObjectControl>()), _instanceId(NextInstanceId()) {
    _control->object = this;
}

// Handles may still hold the control record, so it must read null from here on.
Object::~Object() {
    _control->object = nullptr;
}

void Object::Destroy(Object* target, double delaySeconds) {
    detail::World::Destroy(target, delaySeconds);
}

void Object::DestroyImmediate(Object* target) {
    detail::World::DestroyImmediate(target);
}

void Object::KeepAcrossSceneLoads(Object* target) {
    detail::World::KeepAcrossSceneLoads(target);
}

}  // namespace engine
