#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
class World;

// Shared by an object and every handle to it; the object pointer is cleared when the object is destroyed,
// so a handle never dangles.
struct ObjectControl {
    Object* object = nullptr;
};
}  // namespace detail

// The base of every engine object: an instance id, a name and destruction. Objects are owned by the
// engine (scenes own their root objects, objects own their components and children); everything else
// holds handles.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique in the process and never zero.
    int32_t GetInstanceID() const { return _instanceId; }
    const std::string& name() const { return _name; }
    void name(std::string value) { _name = std::move(value); }

    // False once the object has been destroyed.
    bool IsAlive() const { return _control->object != nullptr; }
    const std::shared_ptr<detail::ObjectControl>& Control() const { return _control; }

    // Destroys the object at the end of the frame, or once delaySeconds of scaled time have passed.
    static void Destroy(Object* target, double delaySeconds = 0);
    // Destroys the object now: disable and destroy callbacks run before this returns.
    static void DestroyImmediate(Object* target);
    // Keeps the root of the target's hierarchy across scene loads (target: a scene object or a component).
    static void KeepAcrossSceneLoads(Object* target);

private:
    friend class detail::World;
    void MarkDestroyed() { _control->object = nullptr; }

    std::shared_ptr<detail::ObjectControl> _control;
    int32_t _instanceId;
    std::string _name;
};

}  // namespace engine
