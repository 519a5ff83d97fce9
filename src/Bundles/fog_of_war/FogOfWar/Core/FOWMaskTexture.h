#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Texture.h"

namespace Oru::FogOfWar {

// Visibility store of one grid: calculations set bits, the fold turns them into colours (R explored,
// G visible now, B visible at the fold before) and the upload turns colours into RGB24 pixels.
class FOWMaskTexture {
public:
    enum class UpdateMark : std::int32_t { None = 0, Changed = 1, EndUpdate = 2 };
    using Color = std::array<float, 4>;

    FOWMaskTexture(int width, int height);

    void SetAsVisible(int x, int y);
    void MarkAsUpdated();
    // Makes the next fold run even when no bit is set, so that vision that is gone leaves "visible now".
    void MarkAsChanged() { m_UpdateMark = UpdateMark::Changed; }
    bool IsVisible(int x, int y) const;
    bool RefreshTexture();
    void Release();

    // Absent until the first upload that finds a change; then W x H RGB24 pixels, applied at each upload,
    // clamped and bilinear, row y = cell row y.
    engine::Texture* texture() const { return m_MaskTexture.get(); }
    // Drops the texture as an outside owner destroying it would; the next upload makes it again.
    void DestroyTexture() { m_MaskTexture.reset(); }

    UpdateMark updateMark() const { return m_UpdateMark; }
    const Color& ColorAt(int x, int y) const { return m_ColorBuffer[Index(x, y)]; }
    // The last upload's pixels, rows of width RGB triples, row 0 first; clamp wrap, no mip chain.
    const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    int uploadCount() const { return m_UploadCount; }

    // SetAsVisible for each of count cells (anything with x and y), in one call for a calculator's result.
    template <class Cell>
    void SetAsVisible(const Cell* cells, std::size_t count) {
        // Locals, since byte stores could otherwise alias the vector and the sizes and force reloads.
        std::uint8_t* bits = m_MaskCache.data();
        const auto width = static_cast<unsigned>(m_Width);
        const auto height = static_cast<unsigned>(m_Height);
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) {
            // Unsigned compares take negative coordinates as off the grid too.
            const auto x = static_cast<unsigned>(cells[i].x);
            const auto y = static_cast<unsigned>(cells[i].y);
            if (x >= width || y >= height) continue;
            bits[x + static_cast<std::size_t>(y) * width] = 1;
            any = true;
        }
        if (any) m_UpdateMark = UpdateMark::Changed;
    }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width);
    }
    bool OnGrid(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    std::unique_ptr<engine::Texture> m_MaskTexture;
    std::vector<std::uint8_t> m_MaskCache;
    std::vector<Color> m_ColorBuffer;
    std::vector<std::uint8_t> m_Pixels;
    UpdateMark m_UpdateMark = UpdateMark::None;
    int m_Width = 0;
    int m_Height = 0;
    int m_UploadCount = 0;
};

}  // namespace Oru::FogOfWar
