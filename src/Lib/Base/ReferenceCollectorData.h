#pragma once

#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

// One authored entry of a ReferenceCollector: a key and any engine object (a scene object, a component or
// an asset).
struct ReferenceCollectorData {
    std::string key;
    engine::Handle<engine::Object> sceneObject;
};

// Orders entries by key, UTF-16 code unit by code unit (ordinal). Nothing in the system uses it.
class ReferenceCollectorDataComparer {
public:
    virtual ~ReferenceCollectorDataComparer() = default;
    // Negative when x's key sorts first, 0 for equal keys, positive otherwise.
    virtual int Compare(const ReferenceCollectorData& x, const ReferenceCollectorData& y) const;
};
