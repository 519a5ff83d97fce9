/*
 * Translates between sorting-layer names and ids, where an id is the name's index in the project
 * settings list, looked up again on every call.
 */
#include "platform/engine/SortingLayer.h"

#include "platform/engine/ProjectSettings.h"

namespace engine {

int SortingLayer::NameToID(std::string_view name) {
    const auto& layers = ProjectSettings::sortingLayers();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string SortingLayer::IDToName(int id) {
    const auto& layers = ProjectSettings::sortingLayers();
    if (id < 0 || static_cast<size_t>(id) >= layers.size()) return {};
    return layers[static_cast<size_t>(id)];
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const int id = NameToID(name);
    // An unknown name becomes 0, which is also the first layer's id; NameToID tells the two apart.
    return id < 0 ? 0 : id;
}

int SortingLayer::count() {
    return static_cast<int>(ProjectSettings::sortingLayers().size());
}

}  // namespace engine
