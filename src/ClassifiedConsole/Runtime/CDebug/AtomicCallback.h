#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

template <class Signature>
class AtomicCallback;

// A callback slot that any thread may call while another assigns it. Each assignment publishes a new
// immutable callback; a call runs the one current when it began, kept alive until it returns, so an
// assignment never waits for a running call and never destroys it under its feet. A callback may assign
// the slot again.
//
// The state is never freed and the slot itself is trivially destructible, so a call from a static
// destructor at exit still finds it.
template <class R, class... Args>
class AtomicCallback<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    AtomicCallback() = default;
    AtomicCallback(const AtomicCallback&) = delete;
    AtomicCallback& operator=(const AtomicCallback&) = delete;

    AtomicCallback& operator=(Function callback) {
        Store(std::move(callback));
        return *this;
    }
    AtomicCallback& operator=(std::nullptr_t) {
        Store({});
        return *this;
    }

    explicit operator bool() const { return Load() != nullptr; }

    // The current callback, or null when none is set; the result keeps it alive.
    std::shared_ptr<const Function> Load() const {
        const std::lock_guard lock(_state->mutex);
        return _state->current;
    }

    // Calls the current callback with args; does nothing when none is set.
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        if (const auto callback = Load()) (*callback)(std::forward<CallArgs>(args)...);
    }

private:
    struct State {
        // Held only to copy or swap the pointer, never while a callback runs.
        std::mutex mutex;
        std::shared_ptr<const Function> current;
    };

    void Store(Function callback) {
        std::shared_ptr<const Function> next =
            callback ? std::make_shared<const Function>(std::move(callback)) : nullptr;
        {
            const std::lock_guard lock(_state->mutex);
            _state->current.swap(next);
        }
        // The replaced callback is released here, outside the lock: its captures may log.
    }

    State* const _state = new State();
};
