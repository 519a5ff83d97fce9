/*
 * Fills a clip from its JSON fields; absent ones keep their defaults.
 */
#include "platform/engine/AnimationClip.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void AnimationClip::ReadFields(const FieldReader& reader) {
    reader.Read("length", length);
    reader.Read("loop", loop);
}

}  // namespace engine
