#pragma once

#include <string>

#include "platform/packages/IBuildinQueryServices.h"

// The built-in file query of host mode: a file ships with the application when its name is in the
// built-in file list (StreamingAssetsHelper), compared exactly. The package name and the CRC are not
// looked at: one list serves every package. No state.
class GameQueryServices final : public packages::IBuildinQueryServices {
public:
    bool Query(const std::string& packageName, const std::string& fileName,
               const std::string& fileCRC) override;
    bool Query(const std::string& packageName, const std::string& fileName);
};
