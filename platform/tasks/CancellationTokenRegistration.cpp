/*
 * Implements the handle that removes a callback from its state. Moving and disposing both zero the
 * id, so at most one handle unregisters a given callback.
 */
#include "platform/tasks/CancellationTokenRegistration.h"

#include <utility>

#include "platform/tasks/detail/CancellationState.h"

namespace tasks {

CancellationTokenRegistration::CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state,
                                                             int id)
    : _state(std::move(state)), _id(id) {}

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(
    CancellationTokenRegistration&& other) noexcept {
    if (this != &other) {
        // Unregisters the callback held so far, whose id would otherwise be overwritten and lost.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationTokenRegistration::Dispose() {
    // Cleared before Unregister, so a repeated or nested Dispose sees 0 and does nothing.
    const int id = std::exchange(_id, 0);
    const auto state = _state.lock();
    _state.reset();
    if (state != nullptr && id != 0) state->Unregister(id);
}

}  // namespace tasks
