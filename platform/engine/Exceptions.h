/*
 * Defines a tree of exception types rooted in Exception, so one handler for that base catches all
 * of them. The kinds add no data or behaviour; what tells them apart is their type and their place
 * in the tree. Handlers for a derived kind must come before those for its base.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The exception kinds the system raises; what() is the message text the caller gives.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Inherits the base's constructors, so each kind is built from a message alone. The closing
// semicolon is left to the place of use.
#define LUNVAR_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {               \
    public:                                  \
        using Base::Base;                    \
    }

LUNVAR_DECLARE_EXCEPTION(ArgumentException, Exception);
// A handler for ArgumentException catches this too, as it does the out-of-range and duplicate-key
// kinds.
LUNVAR_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException);
LUNVAR_DECLARE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException);
LUNVAR_DECLARE_EXCEPTION(NullReferenceException, Exception);
LUNVAR_DECLARE_EXCEPTION(InvalidOperationException, Exception);
LUNVAR_DECLARE_EXCEPTION(IndexOutOfRangeException, Exception);
LUNVAR_DECLARE_EXCEPTION(InvalidCastException, Exception);
LUNVAR_DECLARE_EXCEPTION(FormatException, Exception);
LUNVAR_DECLARE_EXCEPTION(KeyNotFoundException, Exception);
LUNVAR_DECLARE_EXCEPTION(DuplicateKeyException, ArgumentException);
LUNVAR_DECLARE_EXCEPTION(OperationCanceledException, Exception);
LUNVAR_DECLARE_EXCEPTION(IOException, Exception);
LUNVAR_DECLARE_EXCEPTION(FileNotFoundException, IOException);
LUNVAR_DECLARE_EXCEPTION(UnauthorizedAccessException, Exception);
LUNVAR_DECLARE_EXCEPTION(NotSupportedException, Exception);
// Code that catches InvalidOperationException also receives the use of a closed object.
LUNVAR_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException);
LUNVAR_DECLARE_EXCEPTION(OverflowException, Exception);

#undef LUNVAR_DECLARE_EXCEPTION

}  // namespace engine
