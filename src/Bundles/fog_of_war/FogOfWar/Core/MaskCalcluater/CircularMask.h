#pragma once

#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/MaskCalcluatorBase.h"

namespace Oru::FogOfWar {

// A plain disc that ignores obstacles. It reaches rx cells toward -x/-y but rx - 1 toward +x/+y: callers
// and the look of the fog rely on that.
class CircularMask : public MaskCalcluatorBase {
public:
    void RealtimeCalculate(const FOWFieldData& field, FOWMap& map) override;
    void Release() override {}
};

}  // namespace Oru::FogOfWar
