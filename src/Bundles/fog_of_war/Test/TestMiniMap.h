#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Transform.h"

// Scrolls a minimap image under its panel so that the followed player's point of the map sits at the
// panel's anchor: the map's anchored position becomes minus the player's normalised fog position times the
// map's size. Authored fields: "map" (the Image that scrolls), "maskImage" (a RawImage for the fog's
// minimap mask), "player" (the followed transform); any may be absent. Does nothing without a player or a
// map with a rectangle. Main thread only.
class TestMiniMap : public engine::Behaviour {
public:
    engine::Handle<engine::Image> map;
    engine::Handle<engine::RawImage> maskImage;
    engine::Handle<engine::Transform> player;

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Update() override;
};
