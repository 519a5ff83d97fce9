#pragma once

#include <string>
#include <utility>

// The stack text an exception type carries: an exception that also derives from ExceptionStack hands it
// to Log::Error, which files it in place of a captured stack. Exceptions without it carry no stack.
class ExceptionStack {
public:
    explicit ExceptionStack(std::string stackTrace) : _stackTrace(std::move(stackTrace)) {}
    virtual ~ExceptionStack() = default;

    const std::string& StackTrace() const { return _stackTrace; }

private:
    std::string _stackTrace;
};
