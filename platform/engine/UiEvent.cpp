#include "platform/engine/UiEvent.h"

#include <algorithm>

#include "platform/engine/EngineLog.h"

namespace engine {

int UiEvent::AddListener(Listener listener) {
    if (!listener) return 0;
    const int id = _nextId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

bool UiEvent::RemoveListener(int id) {
    const auto it =
        std::find_if(_listeners.begin(), _listeners.end(), [id](const auto& l) { return l.first == id; });
    if (it == _listeners.end()) return false;
    _listeners.erase(it);
    return true;
}

void UiEvent::Invoke() {
    // A snapshot, since a listener may change the list (or destroy the event's owner).
    const auto listeners = _listeners;
    for (const auto& [id, listener] : listeners) EngineLog::Guard(listener);
}

}  // namespace engine
