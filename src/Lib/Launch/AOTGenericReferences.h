#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

// The program modules whose interface descriptions the launcher supplements before it loads the
// downloaded code. Made by the build from the program's own module list; never placed in a scene.
class AOTGenericReferences : public engine::Behaviour {
public:
    // ".dll" names in ordinal order, "Base.dll" first; the Brakel client assembly is not among them.
    static const std::vector<std::string> PatchedAOTAssemblyList;

    // Does nothing.
    void RefMethods() {}
};
