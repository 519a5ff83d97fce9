#pragma once

#include <string>
#include <string_view>

namespace engine {
class SceneObject;
}

class AniUtil {
public:
    AniUtil() = delete;

    // The name of the first clip, in the order go's animator controller lists them, whose name ends with
    // suffix; empty when go has no animator or no clip matches. An animator without a controller raises
    // engine::NullReferenceException.
    static std::string FindAniNameBySuffix(const engine::SceneObject& go, std::string_view suffix);
};
