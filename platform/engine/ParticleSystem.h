#pragma once

#include "platform/engine/Behaviour.h"

namespace engine {

class ParticleSystemRenderer;

// A particle effect as data: how long one cycle lasts, whether it loops and plays when created, and
// whether it is playing. Its drawing goes through the ParticleSystemRenderer on the same object.
// Authored fields: "duration", "loop", "playOnAwake".
class ParticleSystem : public Behaviour {
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;

    // The renderer on the same object; a particle system always has one, so it is added when the object
    // has none yet.
    ParticleSystemRenderer& renderer();

    bool isPlaying() const { return _playing; }
    void Play() { _playing = true; }
    void Stop() { _playing = false; }

    void ReadFields(const FieldReader& reader) override;

protected:
    void OnCreate() override { _playing = playOnAwake; }

private:
    bool _playing = false;
};

}  // namespace engine
