/*
 * Declares the move-only handle that CancellationToken::Register returns. Its destructor
 * unregisters, so a caller who drops the handle also drops the callback.
 */
#pragma once

#include <memory>

namespace tasks {

namespace detail {
class CancellationState;
}

// A callback registered on a cancellation token; unregisters it when disposed or destroyed.
class CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, int id);
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    // Two copies would share one id, and the first to die would remove the other's callback.
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration() { Dispose(); }

    void Dispose();

private:
    // Weak, so a registration does not keep the state alive.
    std::weak_ptr<detail::CancellationState> _state;
    int _id = 0;
};

}  // namespace tasks
