#pragma once

#include <string>

namespace packages {

// The hook that says whether a package file ships inside the application (host mode): a file it answers
// true for is read from the application's package folder instead of being downloaded, and is verified
// against the manifest the same way. fileCRC is the manifest's CRC-32 of the file as 8 lower-case hex
// digits. Main thread only; a throwing hook counts as false.
class IBuildinQueryServices {
public:
    virtual ~IBuildinQueryServices() = default;

    virtual bool Query(const std::string& packageName, const std::string& fileName,
                       const std::string& fileCRC) = 0;
};

}  // namespace packages
