#pragma once

#include <string>

#include "platform/packages/AsyncOperationBase.h"

namespace packages {

// The outcome of ResourcePackage::RequestPackageVersionAsync: once it has succeeded, packageVersion() is
// the version the host (or, without a host, the package on disk) reports, a checked package version.
class PackageVersionOperation : public AsyncOperationBase {
public:
    // Empty until the operation has succeeded.
    const std::string& packageVersion() const { return _packageVersion; }

protected:
    void SetPackageVersion(std::string version) { _packageVersion = std::move(version); }

private:
    std::string _packageVersion;
};

}  // namespace packages
