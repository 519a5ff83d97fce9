#pragma once

#include <string>
#include <string_view>

namespace engine {

// The sorting layers of the project settings, drawn in their listed order.
class SortingLayer {
public:
    // The layer's id, or -1 for a name the project does not define.
    static int NameToID(std::string_view name);
    // The name behind an id, or the empty text.
    static std::string IDToName(int id);
    // The drawing order of the named layer (lower draws first), or 0 for an unknown name.
    static int GetLayerValueFromName(std::string_view name);
    static int count();
};

}  // namespace engine
