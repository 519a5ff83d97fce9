/*
 * Runs a calculator's RealtimeCalculate unless the map's data says it is pregenerated; a map with
 * no data at all is calculated too.
 */
#pragma once

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"

namespace Oru::FogOfWar {

class MaskCalcluatorBase {
public:
    virtual ~MaskCalcluatorBase() = default;
    virtual void RealtimeCalculate(const FOWFieldData& field, FOWMap& map) = 0;
    virtual void Release() = 0;

    void Calculate(const FOWFieldData& field, FOWMap& map) {
        if (map.mapData() != nullptr && map.mapData()->isPregeneration()) return;
        RealtimeCalculate(field, map);
    }
};

}  // namespace Oru::FogOfWar
