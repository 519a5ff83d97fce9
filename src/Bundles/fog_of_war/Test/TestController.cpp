/*
 * ReadFields fills the outposts and agents, Start hands each live agent a callback, and the agents
 * reach GetRandomPosition through it when their waits run out.
 */
#include "Bundles/fog_of_war/Test/TestController.h"

#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Random.h"

void TestController::ReadFields(const engine::FieldReader& reader) {
    reader.ReadList("outposts", [&](const engine::FieldReader& item) {
        Outpost outpost;
        outpost.transform = item.Reference<engine::Transform>("transform");
        item.Read("radius", outpost.radius);
        outposts.push_back(outpost);
    });
    ais = reader.References<TestAI>("ais");
}

void TestController::Start() {
    // The callbacks capture a handle and not a bare this, because an agent can outlive the
    // controller; the handle then tests false and the agent gets no target.
    const engine::Handle<TestController> self(this);
    for (const auto& ai : ais) {
        if (!ai) continue;
        ai->onRefreshTarget = [self]() -> std::optional<glm::vec3> {
            if (!self) return std::nullopt;
            return self->GetRandomPosition();
        };
    }
}

std::optional<glm::vec3> TestController::GetRandomPosition() const {
    if (outposts.empty()) return std::nullopt;
    // The integer Range leaves out its upper bound, so the index stays below size().
    const Outpost& outpost =
        outposts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(outposts.size())))];
    if (!outpost.transform) return std::nullopt;
    constexpr float kDegToRad = 0.0174532924f;
    const float angle = engine::Random::Range(0.0f, 360.0f) * kDegToRad;
    const float r = engine::Random::Range(0.0f, outpost.radius);
    const glm::vec3 p = outpost.transform->position();
    // An angle of 90 degrees with r = 2 moves the point 2 along z and leaves x practically
    // unchanged.
    return glm::vec3(p.x + std::cos(angle) * r, p.y, p.z + std::sin(angle) * r);
}
