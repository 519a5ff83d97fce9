#pragma once

namespace net {

// The outcome of a client request.
enum class HttpClientResult {
    InProgress,           // not finished yet
    Success,              // an answer came with a status below 400
    ConnectionError,      // no complete answer: refused, unreachable, time-out, aborted, cut off
    ProtocolError,        // an answer came with a status of 400 or more
    DataProcessingError,  // the answer came but its body could not be taken in
};

// "InProgress", "Success", "ConnectionError", "ProtocolError", "DataProcessingError".
const char* ToString(HttpClientResult result);

}  // namespace net
