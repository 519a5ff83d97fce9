#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace game {

// The kind of the Hotfix module's entry that names its build (a std::string_view such as "1.0.0"): a
// package's newer code says so.
inline constexpr std::string_view kHotfixBuildEntryKind = "Hotfix.Build";

// The world's first component, on the root of the world template. On Start it logs one line through the
// Base library's Log, "世界已开始：<zone>（<level> 级，推荐战力 <power>）", from the Table module's row of
// its zone and the Model module's value for it. Without the Model module, or for a zone the table lacks,
// it logs an error instead; without the Table module the Model's call raises, and the engine log reports
// it.
class WorldEntry : public engine::Behaviour {
public:
    // The zone the world starts in; field "zoneId".
    std::int32_t zoneId = 1;

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override;
};

}  // namespace game
