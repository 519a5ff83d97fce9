#pragma once

#include <string>

#include "platform/packages/IRemoteServices.h"

// The remote address service of host mode: a file's address is a host root, "/" and the file name, by
// plain concatenation (nothing escaped or lower-cased, a doubled slash kept, the name's case kept). The
// package controller gives one root for both, so a file's main and fallback addresses are the same text.
// The two roots never change after construction.
class RemoteServices final : public packages::IRemoteServices {
public:
    RemoteServices(std::string defaultHostServer, std::string fallbackHostServer);

    std::string GetRemoteMainURL(const std::string& fileName) override;
    std::string GetRemoteFallbackURL(const std::string& fileName) override;

private:
    const std::string _defaultHostServer;
    const std::string _fallbackHostServer;
};
