#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/nav/NavAgent.h"

// A wandering agent: after a random wait it asks for a new destination and sends its navigation agent
// there. The first wait is 1 to 5 seconds, later ones 4 to 40, counted in physics steps. Without a
// callback, or when the callback has no target, the agent keeps its destination. Main thread only.
class TestAI : public engine::Behaviour {
public:
    // The next destination, or none (no outpost to go to).
    using RefreshTargetDelegate = std::function<std::optional<glm::vec3>()>;

    RefreshTargetDelegate onRefreshTarget;

    glm::vec3 targetPoint() const { return m_TargetPoint; }
    float waitingTime() const { return m_WaitingTime; }

protected:
    void Start() override;
    void OnPhysicsStep() override;

private:
    glm::vec3 m_TargetPoint{0.0f};
    engine::Handle<nav::NavAgent> m_Agent;
    float m_CurrentTime = 0.0f;
    float m_WaitingTime = 0.0f;
};
