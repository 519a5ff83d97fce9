#include "Lib/Base/Helper/AniUtil.h"

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/SceneObject.h"

std::string AniUtil::FindAniNameBySuffix(const engine::SceneObject& go, std::string_view suffix) {
    const auto* animator = go.GetComponent<engine::Animator>();
    if (animator == nullptr) return {};
    for (const auto& clip : animator->runtimeAnimatorController->animationClips()) {
        if (clip && clip->name().ends_with(suffix)) return clip->name();
    }
    return {};
}
