#pragma once

#include <string>
#include <vector>

#include "platform/engine/Asset.h"

// The list of package files that ship inside the application, written by the package build and placed
// among the built-in resources as "BuildinFileManifest" ({"BuildinFiles": ["name", ...]}).
class BuildinFileManifest : public engine::Asset {
public:
    static constexpr const char* ResourceName = "BuildinFileManifest";

    std::vector<std::string> BuildinFiles;

    void ReadFields(const engine::FieldReader& reader) override;
};
