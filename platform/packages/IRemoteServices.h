#pragma once

#include <string>

namespace packages {

// The hook that turns a package file's name into the addresses it is downloaded from (host mode). The
// manager asks for both addresses of a file before its first try and uses the fallback address for the
// tries after a failed one; it asks the hook nothing else. The file name is a checked, plain name from
// the signed manifest (or the version and manifest files' own names). Main thread only; a throwing hook
// fails the operation that asked, with the exception's text as its error.
class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;

    virtual std::string GetRemoteMainURL(const std::string& fileName) = 0;
    virtual std::string GetRemoteFallbackURL(const std::string& fileName) = 0;
};

}  // namespace packages
