#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace Oru::FogOfWar {

// Obstacle data behind a grid: true when the cell in column i, row j is blocked.
class IFOWMapData {
public:
    virtual ~IFOWMapData() = default;
    virtual bool isPregeneration() const = 0;
    virtual void GenerateMapData(float beginx, float beginy, float deltax, float deltay) = 0;
    virtual bool operator()(int i, int j) const = 0;
};

class FOWMapData : public IFOWMapData {
public:
    FOWMapData(int width, int height);

    bool isPregeneration() const override { return false; }
    void GenerateMapData(float beginx, float beginy, float deltax, float deltay) override;
    bool operator()(int i, int j) const override { return m_MapData[Index(i, j)] != 0; }
    void Set(int i, int j, bool blocked) { m_MapData[Index(i, j)] = blocked ? 1 : 0; }

    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    std::size_t Index(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(m_Height) + static_cast<std::size_t>(j);
    }

    std::vector<unsigned char> m_MapData;
    int m_Width;
    int m_Height;
};

// Authored in the editor: rows of width cells, row 0 first, element i + j * width. As a component on the
// effect's object it is the grid's obstacle data; fields "width", "height" and "m_MapData" (booleans).
class FOWPregenerationMapData : public engine::Component, public IFOWMapData {
public:
    int width = 0;
    int height = 0;
    std::vector<bool> m_MapData;

    bool isPregeneration() const override { return false; }
    void GenerateMapData(float beginx, float beginy, float deltax, float deltay) override;
    bool operator()(int i, int j) const override {
        return m_MapData[static_cast<std::size_t>(i) +
                         static_cast<std::size_t>(j) * static_cast<std::size_t>(width)];
    }

    void ReadFields(const engine::FieldReader& reader) override;
};

}  // namespace Oru::FogOfWar
