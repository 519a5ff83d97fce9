#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"

namespace engine {

// Position, rotation and scale of a scene object, and its place in the hierarchy. Space is left-handed:
// +X right, +Y up, +Z forward; a positive angle about Y turns +Z towards +X. Euler angles are degrees,
// applied about Z, then X, then Y, and read back in [0, 360). The transform owns its children's objects.
class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Transform* parent() const { return _parent; }
    // Moves this object under parent (nullptr: a root of its scene), at the end of the children.
    // worldPositionStays keeps the world pose; otherwise the local values are kept. Refuses cycles.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by "a/b" path of child names (inactive ones included), or nullptr.
    Transform* Find(std::string_view path) const;

    glm::vec3 localPosition() const { return _localPosition; }
    void localPosition(const glm::vec3& value) { _localPosition = value; }
    glm::quat localRotation() const { return _localRotation; }
    void localRotation(const glm::quat& value);
    glm::vec3 localScale() const { return _localScale; }
    void localScale(const glm::vec3& value) { _localScale = value; }
    glm::vec3 localEulerAngles() const { return ToEuler(_localRotation); }
    void localEulerAngles(const glm::vec3& degrees) { _localRotation = Euler(degrees); }

    glm::vec3 position() const;
    void position(const glm::vec3& value);
    glm::quat rotation() const;
    void rotation(const glm::quat& value);
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void eulerAngles(const glm::vec3& degrees) { rotation(Euler(degrees)); }
    // The product of the scales up the hierarchy (exact only without rotated, non-uniform parents).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const { return rotation() * direction; }
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;

    // Turns forward towards the target, keeping up as close to worldUp as possible.
    void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Degrees to rotation and back, in this space's convention; ToEuler answers in [0, 360).
    static glm::quat Euler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& rotation);

protected:
    // The kinds of transform (RectTransform) name themselves.
    explicit Transform(std::string kindName);

private:
    friend class detail::World;

    Transform* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
};

}  // namespace engine
