#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// A simple particle effect in world space: particles start at the object's position, fly out in a
// random direction within the spread at a random speed, fall with gravity and fade from the start
// colour and size to the end ones over their lifetime. Play() emits `Burst` particles at once and
// then `Rate` per second for `Duration` seconds (looping if asked). Particles run on game time.
class ParticleSystem : public Renderer {
public:
    SpriteHandle ParticleSprite;  // empty: small squares
    float Duration = 1.0f;        // seconds of emission per Play
    bool Loop = false;
    bool PlayOnEnable = false;
    int Burst = 0;                           // particles emitted when Play starts
    float Rate = 0;                          // particles per second while playing
    float Lifetime = 1.0f;                   // seconds
    float SpeedMin = 1.0f, SpeedMax = 2.0f;  // world units per second
    float DirectionDegrees = 90;             // centre of the emission cone, 0 = +x, 90 = up
    float SpreadDegrees = 360;               // full width of the cone
    float Gravity = 0;                       // world units per second squared, pulling down
    Color StartColor = Color::White();
    Color EndColor = Color::White().WithAlpha(0);
    float StartSize = 0.3f, EndSize = 0.1f;  // world units
    int MaxParticles = 500;

    void Play();
    void Stop();   // stops emitting; living particles finish
    void Clear();  // removes every living particle
    // Emits `count` particles now, whether playing or not (capped by MaxParticles).
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    std::size_t ParticleCount() const { return _particles.size(); }

    // Advances the effect by `dt` seconds (Update calls it with the frame's game time).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;
    void Submit(DrawList& list) const override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1;
    };
    std::vector<Particle> _particles;
    bool _playing = false;
    float _elapsed = 0;
    int _emitted = 0;  // by Rate in the current cycle
};

}  // namespace engine
