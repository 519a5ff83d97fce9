#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "Bundles/fog_of_war/Test/TestAI.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

// Sends the scene's wandering agents to random points round its outposts: on its first frame every listed
// agent gets GetRandomPosition as its target callback. Authored fields: "outposts" (a list of
// {"transform": {"ref": path}, "radius": r}), "ais" (a list of references to TestAI components). Main
// thread only; an agent keeps asking only while this controller lives.
class TestController : public engine::Behaviour {
public:
    struct Outpost {
        engine::Handle<engine::Transform> transform;
        float radius = 0.0f;
    };

    std::vector<Outpost> outposts;
    std::vector<engine::Handle<TestAI>> ais;

    void ReadFields(const engine::FieldReader& reader) override;

    // A point in a random outpost's circle on the X-Z plane, uniform in angle and in distance from the
    // centre (so denser near it), at the outpost's height. None when there are no outposts or the chosen
    // one has lost its transform.
    std::optional<glm::vec3> GetRandomPosition() const;

protected:
    void Start() override;
};
