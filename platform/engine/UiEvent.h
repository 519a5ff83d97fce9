#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners without arguments, called in the order they were added. Main thread only.
class UiEvent {
public:
    using Listener = std::function<void()>;

    // Returns an id for RemoveListener. An empty listener is not added (the id is 0).
    int AddListener(Listener listener);
    // False when no listener has that id.
    bool RemoveListener(int id);
    void RemoveAllListeners() { _listeners.clear(); }
    int listenerCount() const { return static_cast<int>(_listeners.size()); }

    // Calls the listeners present when it starts; one added or removed by a listener takes effect at the
    // next Invoke. What a listener throws goes to the engine log and the others still run.
    void Invoke();

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};

}  // namespace engine
