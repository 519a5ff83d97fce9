#include "platform/net/HttpClientResult.h"

namespace net {

const char* ToString(HttpClientResult result) {
    switch (result) {
        case HttpClientResult::InProgress:
            return "InProgress";
        case HttpClientResult::Success:
            return "Success";
        case HttpClientResult::ConnectionError:
            return "ConnectionError";
        case HttpClientResult::ProtocolError:
            return "ProtocolError";
        case HttpClientResult::DataProcessingError:
            return "DataProcessingError";
    }
    return "InProgress";
}

}  // namespace net
