#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"

namespace engine {

// A non-owning, copyable reference to an engine object. It answers false and Get() answers nullptr once
// the object is destroyed.
template <class T>
class Handle {
    static_assert(std::is_base_of_v<Object, T>, "Handle<T> needs an engine object type");

public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : _control(target != nullptr ? target->Control() : nullptr), _target(target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : _control(other._control), _target(other._target) {}

    T* Get() const { return IsAlive() ? _target : nullptr; }
    bool IsAlive() const { return _control != nullptr && _control->object != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    // Throws NullReferenceException when the object is gone (or the handle is empty).
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    // Handles compare by object identity, so a destroyed object's handles stay equal to each other.
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return _control == other._control;
    }

private:
    template <class>
    friend class Handle;
    template <class To, class From>
    friend Handle<To> HandleCast(const Handle<From>& from);

    T& Deref() const {
        if (!IsAlive())
            throw NullReferenceException("The object has been destroyed but is still being accessed.");
        return *_target;
    }

    std::shared_ptr<detail::ObjectControl> _control;
    T* _target = nullptr;
};

// A handle of another type to the same object, or an empty one when the object is not a To (or is gone).
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& from) {
    return Handle<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine
