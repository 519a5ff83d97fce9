/*
 * Fills and loads two obstacle grids, one stored column by column in bytes, the other row by row
 * in bits; neither uses the world origin or cell size.
 */
#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"

#include <algorithm>

#include "platform/engine/FieldReader.h"

namespace Oru::FogOfWar {

FOWMapData::FOWMapData(int width, int height)
    : m_MapData(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)),
                0),
      m_Width(std::max(width, 0)),
      m_Height(std::max(height, 0)) {}

void FOWMapData::GenerateMapData(float, float, float, float) {
    std::fill(m_MapData.begin(), m_MapData.end(), 0);
}

void FOWPregenerationMapData::GenerateMapData(float, float, float, float) {
    m_MapData.assign(
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), true);
}

// The three values are not compared with each other here; FOWMap::SetMapData checks width and
// element count against its grid.
void FOWPregenerationMapData::ReadFields(const engine::FieldReader& reader) {
    reader.Read("width", width);
    reader.Read("height", height);
    reader.Read("m_MapData", m_MapData);
}

}  // namespace Oru::FogOfWar
