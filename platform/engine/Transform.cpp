/*
 * Computes world poses from local ones by walking up the parent chain. Only the local position,
 * rotation and scale are stored, so world getters recompute on every call, at a cost that grows
 * with depth, and world setters first convert into the parent's space. Changes to the hierarchy go
 * through detail::World, while lookups follow the parent and child links directly. Euler and
 * ToEuler have to agree on the same product order.
 */
#include "platform/engine/Transform.h"

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/detail/World.h"

namespace engine {
namespace {

// Brings an angle into [0, 360): -90 gives 270 and 720 gives 0.
float NormalizeDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative value plus 360 can round to 360 itself.
    if (d >= 360.0f) d = 0.0f;
    return d;
}

}  // namespace

Transform::Transform() : Transform("Transform") {}

Transform::Transform(std::string kindName) {
    name(std::move(kindName));
}

Transform::~Transform() = default;

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    detail::World::SetParent(*this, parent, worldPositionStays);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent != nullptr) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so a transform counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw IndexOutOfRangeException("Transform child out of bounds");
    return &_children[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    return detail::World::GetSiblingIndex(*this);
}

void Transform::SetSiblingIndex(int index) {
    detail::World::SetSiblingIndex(*this, index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" and "/a/b" both mean "a/b".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->name() == part) {
                // The first child of that name is final: with two children "a", of which only the
                // second holds "b", the path "a/b" finds nothing.
                next = &child->transform();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    // A path without any names never leaves this transform, and that counts as not found.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::localRotation(const glm::quat& value) {
    _localRotation = glm::normalize(value);
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Scale acts first, then rotation, then translation: unrotated, with scale 2 and position (1,
    // 0, 0), the local point (1, 0, 0) lands on (3, 0, 0) in the parent's space.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1.0f), _localScale);
    return _parent != nullptr ? _parent->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    return _parent != nullptr ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::position(const glm::vec3& value) {
    // The local position is measured in the parent's space, so the parent's matrix is inverted
    // here, not this transform's own.
    _localPosition = _parent != nullptr ? _parent->InverseTransformPoint(value) : value;
}

glm::quat Transform::rotation() const {
    return _parent != nullptr ? glm::normalize(_parent->rotation() * _localRotation) : _localRotation;
}

void Transform::rotation(const glm::quat& value) {
    const glm::quat world = glm::normalize(value);
    // Solves world = parent * local for local: under a parent yawed by 90 degrees, a world yaw of
    // 120 is stored as 30.
    _localRotation = _parent != nullptr ? glm::normalize(glm::inverse(_parent->rotation()) * world) : world;
}

glm::vec3 Transform::lossyScale() const {
    return _parent != nullptr ? _parent->lossyScale() * _localScale : _localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    // Only the rotation is undone, so the direction keeps its length whatever the scale.
    return glm::inverse(rotation()) * direction;
}

void Transform::LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp) {
    const glm::vec3 offset = worldPosition - position();
    // A target at this very position gives no direction to normalize, so the rotation stays as it
    // is.
    if (glm::length(offset) < 1e-6f) return;
    const glm::vec3 direction = glm::normalize(offset);
    glm::vec3 up = glm::length(worldUp) < 1e-6f ? glm::vec3(0, 1, 0) : glm::normalize(worldUp);
    // Looking along the up axis leaves the roll undefined: take another up.
    if (std::abs(glm::dot(direction, up)) > 0.9999f) {
        // Z is the substitute unless the view itself runs mostly along Z, in which case X is.
        up = std::abs(direction.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    }
    rotation(glm::quatLookAtLH(direction, up));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
    LookAt(target.position(), worldUp);
}

glm::quat Transform::Euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
    // The rotation matrix is Ry * Rx * Rz; m[column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // Rounding can push the sine just past 1, where asin would give NaN.
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    // The pitch lies within -90 to 90, so angles may come back as other numbers for the same
    // rotation: (100, 0, 0) reads as (80, 180, 180).
    float x = std::asin(sinX);
    float y = 0;
    float z = 0;
    // Close to 90 degrees of pitch both atan2 pairs below shrink towards zero, so the other branch
    // takes over: (90, 30, 10) reads back as about (90, 20, 0).
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis, so all of it goes to yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    const glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    return {NormalizeDegrees(degrees.x), NormalizeDegrees(degrees.y), NormalizeDegrees(degrees.z)};
}

}  // namespace engine
