/*
 * Translates between layer names and numbers by searching the project settings' list from the
 * front, so the first match wins. GetMask looks up each name this way and joins the bits.
 */
#include "platform/engine/LayerMask.h"

#include "platform/engine/ProjectSettings.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
    for (const auto& l : ProjectSettings::layers()) {
        if (l.name == name) return l.number;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& l : ProjectSettings::layers()) {
        if (l.number == layer) return l.name;
    }
    return {};
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (const auto name : names) {
        // Layers 3 and 5 give 8 | 32 = 40. The -1 of an unknown name must not reach the shift,
        // where it would be undefined. Unsigned arithmetic lets layer 31 take the top bit, which
        // makes the returned mask negative.
        if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int32_t>(mask);
}

}  // namespace engine
