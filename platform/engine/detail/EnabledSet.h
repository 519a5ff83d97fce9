#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/Handle.h"

namespace engine::detail {

// The enabled components of one kind, in the order they were enabled, kept by their OnEnable and
// OnDisable. Every object is destroyed (and so disabled) at shutdown, which empties it for the next
// boot. Main thread only.
template <class T>
class EnabledSet {
public:
    void Add(T* item) { _items.emplace_back(item); }
    void Remove(T* item) {
        const Handle<T> handle(item);
        _items.erase(std::remove(_items.begin(), _items.end(), handle), _items.end());
    }
    const std::vector<Handle<T>>& items() const { return _items; }

private:
    std::vector<Handle<T>> _items;
};

}  // namespace engine::detail
