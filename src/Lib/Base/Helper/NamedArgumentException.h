#pragma once

#include <string>
#include <utility>

#include "platform/engine/Exceptions.h"

// An argument error that also names the parameter it is about; what() stays the message alone.
template <class Base>
class NamedArgumentException : public Base {
public:
    NamedArgumentException(const std::string& message, std::string paramName)
        : Base(message), _paramName(std::move(paramName)) {}

    const std::string& paramName() const noexcept { return _paramName; }

private:
    std::string _paramName;
};
