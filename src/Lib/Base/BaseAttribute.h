#pragma once

// A member-less mark for classes; a class may carry it several times. Code puts it on a type by
// registering engine::MarkInfo{typeName, BaseAttribute::MarkName} in its code module. Nothing here reads it.
struct BaseAttribute {
    static constexpr const char* MarkName = "BaseAttribute";
};
