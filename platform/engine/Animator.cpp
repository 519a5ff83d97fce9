/*
 * Reads an animator's fields; the enabled flag goes through its setter so that a change also
 * reaches the world.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void Animator::ReadFields(const FieldReader& reader) {
    if (reader.Has("controller"))
        runtimeAnimatorController = reader.AssetReference<AnimatorController>("controller");
    reader.Read("speed", speed);
    if (bool on = enabled(); reader.Read("enabled", on)) enabled(on);
}

}  // namespace engine
