#pragma once

#include <string>
#include <string_view>

namespace engine {

// Shader property names and their ids. An id stands for one name for the whole process: the same name
// always gives the same id, from any thread, and no two names share one.
class Shader {
public:
    static int PropertyToID(std::string_view name);
    // The name behind an id, or the empty text for an id no name was given.
    static std::string PropertyName(int id);
};

}  // namespace engine
