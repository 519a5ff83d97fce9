#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace net {

// The limits of one HttpListener. They hold whatever the clients do: no client can make the listener hold
// more than maxBodyBytes + maxHeaderBytes of its request in memory, keep a connection past the deadlines,
// or take every connection from the others.
struct HttpListenerSettings {
    // A request whose body is longer (declared or, when chunked, received) is handed over flagged
    // bodyTooLarge as soon as that is known, with nothing of its body kept; its connection closes after the
    // answer. For every method.
    std::size_t maxBodyBytes = 1024 * 1024;
    // The request target (path and query) may be this long; a longer one is answered 414.
    std::size_t maxTargetBytes = 8192;
    // Header lines of one request, and bytes of its whole head (request line and header lines); a request
    // over either is answered 431.
    std::size_t maxHeaderCount = 100;
    std::size_t maxHeaderBytes = 64 * 1024;

    // The whole head of a request must arrive within this time, counted from when the connection starts
    // waiting for it (accepted, or the previous answer written): an idle kept-alive connection and a client
    // that trickles its head are both closed at this deadline.
    std::chrono::milliseconds headTimeout{10000};
    // The whole body must arrive within this time after the head; otherwise the connection is closed.
    std::chrono::milliseconds bodyTimeout{30000};
    // How long a request may wait for the main thread's answer before the listener answers 503 itself.
    std::chrono::milliseconds answerTimeout{30000};
    // The whole answer must be taken by the client within this time; otherwise the connection is closed.
    std::chrono::milliseconds writeTimeout{30000};

    // Open connections, overall and from one peer address. A new connection over either bound takes the
    // place of the connection (of that peer, or of anyone) that has waited longest for its request to
    // arrive, so a flood of idle or slow connections never keeps a new request out; when every connection
    // is busy with a request that has arrived whole, the new one is closed at once.
    std::size_t maxConnections = 512;
    std::size_t maxConnectionsPerPeer = 128;

    // The content type of the answers the listener writes itself (400, 414, 431, 500, 503), so that
    // a client sees one content type whoever answered. Empty: no content type.
    std::string ownAnswerContentType = "application/json; charset = utf-8";
};

}  // namespace net
