#pragma once

#include "platform/engine/Exceptions.h"

namespace net {

// A socket-level failure: a port that cannot be bound, an address without a route.
class NetworkException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

}  // namespace net
