/*
 * Converts text of several encodings to UTF-8 and chooses the buffer each Builder writes into. The
 * first Builder active on a thread borrows that thread's long-lived string and raises a flag; one
 * created while the flag is up uses its own string. The borrowed text is cleared by the next
 * borrower, so callers must copy it out while their Builder lives.
 */
#include "Lib/Base/Helper/StringUtility.h"

#include "platform/engine/LateThreadLocal.h"
#include "platform/engine/Utf.h"

namespace {

constexpr std::size_t kBuilderCapacity = 1024;

thread_local bool tlsBuilderInUse = false;

struct Builder {
    Builder() { text.reserve(kBuilderCapacity); }
    std::string text;
};

// Outlives the thread's thread_local objects, so their destructors may still log through it.
std::string& ThreadBuilder() {
    return engine::LateThreadLocal<Builder>::Get().text;
}

}  // namespace

namespace string_utility_detail {

void AppendUnits(std::string& out, std::u8string_view text) {
    out.append(reinterpret_cast<const char*>(text.data()), text.size());
}

void AppendUnits(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            engine::utf::AppendUtf8(out,
                                    0x10000 + ((unit - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            // Skips the low half, which would otherwise be read again as an unpaired surrogate.
            ++i;
        } else {
            // An unpaired surrogate becomes U+FFFD there.
            engine::utf::AppendUtf8(out, unit);
        }
    }
}

void AppendUnits(std::string& out, std::u32string_view text) {
    for (const char32_t c : text) engine::utf::AppendUtf8(out, c);
}

void AppendUnits(std::string& out, std::wstring_view text) {
    // Wide text is UTF-32 on the platforms the client runs on.
    static_assert(sizeof(wchar_t) == sizeof(char32_t));
    for (const wchar_t c : text) engine::utf::AppendUtf8(out, static_cast<char32_t>(c));
}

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
        // _owner stays false, so this destructor leaves the flag to the outer Builder.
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
