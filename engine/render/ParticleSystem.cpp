/*
 * Simulates particles on the CPU and submits each visible one as a draw item. Play restarts the
 * emission cycle, Update passes the frame time to Simulate, which moves and removes particles
 * before emitting new ones, and Submit derives colour and size from age.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Particles are cosmetic: they draw from their own stream so the game's seeded one is untouched.
std::minstd_rand& Rng() {
    static std::minstd_rand rng(12345);
    return rng;
}
float Uniform(float a, float b) {
    // Bounds may come in either order; the distribution itself requires the smaller first.
    std::uniform_real_distribution<float> d(std::min(a, b), std::max(a, b));
    return a == b ? a : d(Rng());
}
}  // namespace

void ParticleSystem::Play() {
    _playing = true;
    _elapsed = 0;
    _emitted = 0;
    Emit(Burst);
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::Emit(int count) {
    Vec3 origin = transform().Position();
    // Particles over the cap are dropped, not postponed: Simulate counts them as emitted all the
    // same.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < MaxParticles; ++i) {
        float angle = (DirectionDegrees + Uniform(-0.5f, 0.5f) * SpreadDegrees) * DEG_TO_RAD;
        float speed = Uniform(SpeedMin, SpeedMax);
        Particle p;
        p.position = {origin.x, origin.y};
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The minimum keeps the division by lifetime in Submit away from zero.
        p.lifetime = std::max(0.01f, Lifetime);
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity.y -= Gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Removing the dead before emitting makes room under MaxParticles.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_playing) return;
    // Emission counts from the start of the cycle, so frame-time rounding never loses a particle.
    _elapsed += dt;
    // One pass per cycle, so a long frame may cover several: with Duration 1 and 2.5 seconds
    // elapsed, a looping effect emits two full cycles and half of a third. Burst belongs to Play
    // and is not repeated.
    while (true) {
        float span = std::min(_elapsed, Duration);
        int target = static_cast<int>(Rate * span + 1e-3f);
        if (target > _emitted) {
            Emit(target - _emitted);
            _emitted = target;
        }
        if (_elapsed < Duration) break;
        // A looping effect without a positive Duration would never leave this loop.
        if (!Loop || Duration <= 0) {
            _playing = false;
            break;
        }
        _elapsed -= Duration;
        _emitted = 0;
    }
}

void ParticleSystem::OnEnable() {
    if (PlayOnEnable) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Submit(DrawList& list) const {
    const Sprite* sprite = ParticleSprite ? ParticleSprite.get() : nullptr;
    Vec2 aspect = sprite ? sprite->Size() : Vec2{1, 1};
    float norm = std::max(aspect.x, aspect.y);
    // Scales the longer side to 1, so a 2 x 1 sprite becomes 1 x 0.5 and the particle size sets
    // its longer side.
    aspect = {aspect.x / norm, aspect.y / norm};
    Color tint = GetColor();
    for (const auto& p : _particles) {
        float t = p.age / p.lifetime;
        float size = Lerp(StartSize, EndSize, t);
        Color c = Lerp(StartColor, EndColor, t);
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        if (c.a <= 0 || size <= 0) continue;
        Affine2D m{size * aspect.x, 0, 0, size * aspect.y, p.position.x, p.position.y};
        list.Add(sprite, m, c, Layer(), Order());
    }
}

}  // namespace engine
