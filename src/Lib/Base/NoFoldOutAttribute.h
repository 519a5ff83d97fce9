#pragma once

// A member-less inspector-drawing mark (the field is drawn without a fold-out), registered as
// engine::MarkInfo{target, NoFoldOutAttribute::MarkName}. Nothing here reads it.
struct NoFoldOutAttribute {
    static constexpr const char* MarkName = "NoFoldOutAttribute";
};
