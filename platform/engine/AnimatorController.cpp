/*
 * Builds a controller's clips from JSON, appending them in authored order, so a second read adds
 * to the list.
 */
#include "platform/engine/AnimatorController.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void AnimatorController::ReadFields(const FieldReader& reader) {
    reader.ReadList("clips", [this](const FieldReader& item) {
        auto* clip = Asset::Create<AnimationClip>();
        clip->name(item.Get<std::string>("name", ""));
        clip->ReadFields(item);
        AddClip(clip);
    });
}

}  // namespace engine
