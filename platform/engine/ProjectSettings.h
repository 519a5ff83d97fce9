#pragma once

#include <string>
#include <vector>

namespace engine {

// The project's layers, sorting layers and tags, read at boot from "<data folder>/ProjectSettings.json":
//   {"layers": {"Default": 0, "UI": 5, ...}, "sortingLayers": ["Default", "Role", ...],
//    "tags": ["Untagged", "MainCamera", ...]}
// Layer numbers are 0..31, one name each. Sorting layers draw in list order; a sorting layer's id and
// value are its place in the list. Whatever the file says, the layer "Default" (0), the sorting layer
// "Default" and the tags "Untagged" and "MainCamera" exist (the sorting layer "Default" first when the file
// does not place it). An absent file gives just those; a malformed one gives them with one warning, and
// a bad entry is skipped with a warning. Main thread only.
class ProjectSettings {
public:
    struct Layer {
        std::string name;
        int number = 0;
    };
    static const std::vector<Layer>& layers();
    static const std::vector<std::string>& sortingLayers();
    static const std::vector<std::string>& tags();
    static bool IsTagDefined(std::string_view tag);

    // Reads the file again (Engine::Boot calls it).
    static void Load();
};

}  // namespace engine
