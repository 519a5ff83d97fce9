#pragma once

#include <chrono>
#include <cstddef>

namespace net {

struct HttpListenerSettings {
    // A longer request body is read and dropped; the request is still handed over, flagged bodyTooLarge.
    std::size_t maxBodyBytes = 1024 * 1024;
    // How long the listener's thread waits for the main thread's answer before it answers 503 itself.
    std::chrono::milliseconds answerTimeout{30000};
    // How long a read from a client may wait; a client that sends nothing for longer is dropped.
    std::chrono::milliseconds readTimeout{5000};
};

}  // namespace net
