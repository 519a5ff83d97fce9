#include "Bundles/fog_of_war/Test/TestMiniMap.h"

#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/RectTransform.h"

void TestMiniMap::ReadFields(const engine::FieldReader& reader) {
    map = reader.Reference<engine::Image>("map");
    maskImage = reader.Reference<engine::RawImage>("maskImage");
    player = reader.Reference<engine::Transform>("player");
}

void TestMiniMap::Update() {
    if (!player) return;
    // The fog's minimap mask is a render target, which a raw image cannot show yet: the mask image is
    // left as authored until render targets can be shown as textures.
    if (!map) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(&map->transform());
    if (rect == nullptr) return;
    const glm::vec2 v = FogOfWarEffect::WorldPositionTo2DLocal(player->position());
    const engine::RectTransform::Rect size = rect->rect();
    rect->anchoredPosition = {-v.x * size.width, -v.y * size.height};
}
