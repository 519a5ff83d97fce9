#include "Lib/Base/ReferenceCollectorData.h"

#include "platform/engine/Utf.h"

int ReferenceCollectorDataComparer::Compare(const ReferenceCollectorData& x,
                                            const ReferenceCollectorData& y) const {
    // UTF-8 byte order differs from UTF-16 unit order above U+FFFF, so compare in UTF-16.
    const std::u16string a = engine::utf::ToUtf16(x.key);
    const std::u16string b = engine::utf::ToUtf16(y.key);
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
