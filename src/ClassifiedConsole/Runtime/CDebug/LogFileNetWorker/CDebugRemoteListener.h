#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/IRemoteListener.h"

class Cmd;

// The console's remote log listener: serves the archives, the sub-system table and commands over HTTP on
// the configured port.
class CDebugRemoteListener : public IRemoteListener {
public:
    // The handshake answer of this listener kind; the remote requester compares it.
    static constexpr const char* IdentityText = "CDebugRemoteListener";

    // Reads the port from the settings.
    CDebugRemoteListener();
    ~CDebugRemoteListener() override;

    // Starts a listener on the configured port and returns its URL prefix, or empty text when it cannot
    // start (the reason goes to the engine log). With ignoreEditor true inside the editor nothing starts,
    // empty text is returned and the stored prefix is kept. Throws engine::InvalidOperationException when
    // this process listens to the port already.
    static std::string Start(bool ignoreEditor);
    // The URL prefix stored by the last completed Start.
    static const std::string& ListeningIpAddress();

    int32_t port() const override { return _port; }
    // "Get", whatever the segments.
    std::string GetHandler(const std::vector<std::string>& paramArray) override;
    // Serves the first case of the request body: a command, the archive list, a record count, a range of
    // records, the sub-system table; empty text when none applies. Throws for a body that is not a
    // request object, a negative start position and a file error while reading records.
    std::string PostHandler(const std::string& param) override;
    const std::string& identity() const override;

private:
    int32_t _port;
    std::unique_ptr<Cmd> cmdExecuter;
};
