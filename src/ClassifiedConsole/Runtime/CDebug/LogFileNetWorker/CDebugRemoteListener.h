#pragma once

#include <string>

// The console's remote log listener: serves the archives, the sub-system table and commands over HTTP.
class CDebugRemoteListener {
public:
    // Starts the listener on the configured port and returns its URL prefix, or empty text when it
    // cannot start. With ignoreEditor true inside the editor nothing starts and empty text is returned.
    static std::string Start(bool ignoreEditor);
    // The URL prefix stored by the last completed Start.
    static const std::string& ListeningIpAddress();
};
