#pragma once

// The fog of war's code module, "FogOfWar": the components FogOfWarEffect, FogOfWarExplorer,
// FogOfWarStalker and FOWPregenerationMapData (obstacle data on the effect's object), so scenes can add
// them by name. Registers once; later calls do nothing.
inline constexpr const char* FogOfWarModuleName = "FogOfWar";

void RegisterFogOfWarModule();
