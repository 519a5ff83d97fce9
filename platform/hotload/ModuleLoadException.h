#pragma once

#include "platform/engine/Exceptions.h"

namespace hotload {

// A code module that could not be loaded or registered; what() tells which check refused it.
class ModuleLoadException : public engine::Exception {
public:
    using engine::Exception::Exception;
};

}  // namespace hotload
