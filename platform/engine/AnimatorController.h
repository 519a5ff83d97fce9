#pragma once

#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"

namespace engine {

// The clips an Animator plays, in the controller's own order. Authored as a built-in resource:
// {"clips": [{"name": "Idle", "length": 1, "loop": true}, ...]}; each record becomes an engine-owned
// AnimationClip.
class AnimatorController : public Asset {
public:
    // In authored order; a destroyed clip stays as an empty handle.
    const std::vector<Handle<AnimationClip>>& animationClips() const { return _clips; }
    void AddClip(AnimationClip* clip) { _clips.emplace_back(clip); }

    void ReadFields(const FieldReader& reader) override;

private:
    std::vector<Handle<AnimationClip>> _clips;
};

}  // namespace engine
