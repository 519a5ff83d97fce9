#include "platform/jobs/JobHandle.h"

namespace jobs {

JobHandle::JobHandle(std::function<void()> work) : _state(std::make_shared<State>()) {
    _state->work = std::move(work);
}

void JobHandle::Complete() {
    if (!_state || _state->done) return;
    _state->done = true;
    // Released before running so that what the job holds goes with it even if it throws.
    auto work = std::move(_state->work);
    if (work) work();
}

bool JobHandle::IsCompleted() const {
    return !_state || _state->done;
}

}  // namespace jobs
