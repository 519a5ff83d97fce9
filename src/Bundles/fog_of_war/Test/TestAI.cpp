/*
 * A timer advanced in the physics step decides when the callback is asked for a target, which then
 * goes to the navigation agent.
 */
#include "Bundles/fog_of_war/Test/TestAI.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void TestAI::Start() {
    m_Agent = engine::Handle<nav::NavAgent>(sceneObject().GetComponent<nav::NavAgent>());
    m_WaitingTime = engine::Random::Range(1.0f, 5.0f);
}

void TestAI::OnPhysicsStep() {
    m_CurrentTime += static_cast<float>(engine::Time::deltaTime());
    if (!(m_CurrentTime > m_WaitingTime)) return;
    m_CurrentTime = 0.0f;
    // The next wait is drawn before the target is known, so a missing callback or target costs a
    // whole wait instead of a retry at each step.
    m_WaitingTime = engine::Random::Range(4.0f, 40.0f);
    if (!onRefreshTarget) return;
    const std::optional<glm::vec3> target = onRefreshTarget();
    if (!target) return;
    m_TargetPoint = *target;
    if (m_Agent) m_Agent->SetDestination(m_TargetPoint);
}
