#include "Bundles/fog_of_war/FogOfWar/Core/FOWMaskTexture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/PixelBuffer.h"

namespace Oru::FogOfWar {

namespace {
// A channel clamped to 0..1 and rounded half away from zero to 0..255 (NaN reads as 0). The half is
// added in double, where the sum is exact, so the result is lround's without a library call per channel.
std::uint8_t ToByte(float v) {
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(static_cast<double>(clamped * 255.0f) + 0.5);
}
}  // namespace

FOWMaskTexture::FOWMaskTexture(int width, int height)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)) {
    const auto cells = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
    m_MaskCache.assign(cells, 0);
    m_ColorBuffer.assign(cells, Color{0, 0, 0, 0});
}

void FOWMaskTexture::SetAsVisible(int x, int y) {
    // Callers pass only cells on the grid; anything else would write outside the bits.
    if (!OnGrid(x, y)) return;
    m_MaskCache[Index(x, y)] = 1;
    m_UpdateMark = UpdateMark::Changed;
}

void FOWMaskTexture::MarkAsUpdated() {
    if (m_UpdateMark != UpdateMark::Changed) {
        m_UpdateMark = UpdateMark::EndUpdate;
        return;
    }
    // Pointers in locals: the byte reads could otherwise alias the vectors and force reloads per cell.
    Color* colors = m_ColorBuffer.data();
    std::uint8_t* bits = m_MaskCache.data();
    const std::size_t cells = m_ColorBuffer.size();
    for (std::size_t i = 0; i < cells; ++i) {
        const float visible = colors[i][1];
        colors[i][0] = std::min(1.0f, std::max(0.0f, colors[i][0] + visible));
        colors[i][2] = visible;
        colors[i][1] = bits[i] != 0 ? 1.0f : 0.0f;
    }
    std::fill_n(bits, cells, std::uint8_t{0});
}

bool FOWMaskTexture::IsVisible(int x, int y) const {
    if (!OnGrid(x, y)) return false;
    return m_ColorBuffer[Index(x, y)][1] > 0.5f;
}

bool FOWMaskTexture::RefreshTexture() {
    switch (m_UpdateMark) {
        case UpdateMark::None:
            return false;
        case UpdateMark::EndUpdate:
            return true;
        case UpdateMark::Changed:
            break;
    }
    if (!m_MaskTexture) {
        m_MaskTexture = std::make_unique<engine::Texture>();
        m_MaskTexture->width = m_Width;
        m_MaskTexture->height = m_Height;
        m_MaskTexture->format = render::TextureFormat::RGB24;
        m_MaskTexture->wrapMode = render::TextureWrapMode::Clamp;
        m_MaskTexture->filterMode = render::FilterMode::Bilinear;
    }
    m_Pixels.resize(m_ColorBuffer.size() * 3);
    const Color* colors = m_ColorBuffer.data();
    std::uint8_t* pixels = m_Pixels.data();
    for (std::size_t i = 0; i < m_ColorBuffer.size(); ++i) {
        for (std::size_t ch = 0; ch < 3; ++ch) pixels[i * 3 + ch] = ToByte(colors[i][ch]);
    }
    render::PixelBuffer& target = m_MaskTexture->pixels();
    for (int y = 0; y < m_Height; ++y) {
        for (int x = 0; x < m_Width; ++x) {
            const std::uint8_t* p = &m_Pixels[Index(x, y) * 3];
            target.SetPixel(x, y, glm::vec4(p[0], p[1], p[2], 255.0f) / 255.0f);
        }
    }
    m_MaskTexture->Apply();
    ++m_UploadCount;
    m_UpdateMark = UpdateMark::None;
    return true;
}

void FOWMaskTexture::Release() {
    m_MaskTexture.reset();
    m_MaskCache = {};
    m_ColorBuffer = {};
    m_Pixels = {};
    m_Width = 0;
    m_Height = 0;
}

}  // namespace Oru::FogOfWar
