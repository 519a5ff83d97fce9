#include "Lib/Base/Helper/StringUtility.h"

namespace {

constexpr std::size_t kBuilderCapacity = 1024;

thread_local bool tlsBuilderInUse = false;

// The builder lives as long as its thread; a function-local thread_local frees it at thread exit.
std::string& ThreadBuilder() {
    thread_local std::string builder = [] {
        std::string text;
        text.reserve(kBuilderCapacity);
        return text;
    }();
    return builder;
}

}  // namespace

namespace string_utility_detail {

void AppendBool(std::string& out, bool value) {
    out.append(value ? "True" : "False");
}

void AppendChars(std::string& out, const char* text) {
    if (text != nullptr) out.append(text);
}

}  // namespace string_utility_detail

StringUtility::Builder::Builder() {
    if (tlsBuilderInUse) {
        _scratch.reserve(kBuilderCapacity);
        _text = &_scratch;
        return;
    }
    tlsBuilderInUse = true;
    _owner = true;
    _text = &ThreadBuilder();
    _text->clear();
}

StringUtility::Builder::~Builder() {
    if (_owner) tlsBuilderInUse = false;
}
