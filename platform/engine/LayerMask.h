#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Layer names and numbers of the project settings, and masks of layers (bit n stands for layer n).
class LayerMask {
public:
    // The number of the named layer, or -1 when the project defines no such layer.
    static int NameToLayer(std::string_view name);
    // The name of a layer number, or the empty text.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
