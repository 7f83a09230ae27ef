// Particle bursts: spawning, moving, ageing and colouring.
#include "host/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "host/core/Entity.h"
#include "host/core/ReadOnlyField.h"

namespace gf {

// Spawns a burst of particles in one go and then moves, ages, colours and removes them step by
// step. play fills the particle list, simulate works on it until the last particle has outlived
// its lifetime, and the list being non-empty is what counts as playing. Speed is fixed at
// spawning, while lifetime, colours and fadeStart are read at every step, so changing them affects
// a burst in flight.
void ParticleSystem::declare(TypeDecl<ParticleSystem>& d) {
    d.field("count", &ParticleSystem::count);
    d.field("speed", &ParticleSystem::speed);
    d.field("lifetime", &ParticleSystem::lifetime);
    d.field("size", &ParticleSystem::size);
    d.field("startColor", &ParticleSystem::startColor);
    d.field("endColor", &ParticleSystem::endColor);
    d.field("fadeStart", &ParticleSystem::fadeStart);
    d.field("playOnAwake", &ParticleSystem::playOnAwake);
    readOnlyField<bool>(d, "isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); });
    readOnlyField<int>(d, "particleCount", [](const ParticleSystem& p) {
        return static_cast<int>(p.particles().size());
    });
    readOnlyField<int>(d, "burstCount", [](const ParticleSystem& p) { return p.burstCount(); });
    d.op("play", &ParticleSystem::play);
    d.op("stop", &ParticleSystem::stop);
}

void ParticleSystem::onCreate() {
    if (playOnAwake) {
        play();
    }
}

float ParticleSystem::nextUnit() {
    rng_ = rng_ * 1664525u + 1013904223u;
    // The unsigned state wraps by design. Its top 24 bits fit a float exactly, so the largest
    // result is 16777215 / 16777216, still below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::play() {
    // Stays at the largest int, as signed overflow is undefined.
    if (bursts_ < std::numeric_limits<int>::max()) {
        ++bursts_;
    }
    // A new burst replaces one still in flight.
    particles_.clear();
    // A count of -5 spawns nothing and 20000 spawns 10000.
    int n = std::clamp(count, 0, kMaxParticles);
    Vec3 origin = attached() ? entity().position() : Vec3(0.0f);
    particles_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A uniform direction on the sphere, and a speed between half and all of `speed`.
        float z = nextUnit() * 2.0f - 1.0f;
        float a = nextUnit() * 2.0f * std::numbers::pi_v<float>;
        // Even steps in z cover equal areas of a sphere, which is what makes the direction
        // uniform; z = 0.6 gives r = 0.8. The max guards the root against a negative value.
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        Vec3 dir(r * std::cos(a), r * std::sin(a), z);
        Particle p;
        p.position = origin;
        // The third draw for this particle, after z and the angle; changing the order or number of
        // draws changes every later burst. A speed of 5 gives 2.5 up to 5.
        p.velocity = dir * speed * (0.5f + 0.5f * nextUnit());
        p.color = startColor;
        p.size = size;
        particles_.push_back(p);
    }
}

void ParticleSystem::stop() {
    particles_.clear();
}

void ParticleSystem::simulate(float dt) {
    if (particles_.empty() || !std::isfinite(dt) || dt < 0.0f) {
        return;
    }
    const float from = std::clamp(fadeStart, 0.0f, 1.0f);
    // A burst's particles are born together, so they share their age: the colour for an age is
    // worked out once and reused while the next particle is as old.
    float shadeAge = std::numeric_limits<float>::quiet_NaN();
    Color shade{1.0f};
    bool anyDone = false;
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        // The NaN start value equals nothing, so the first particle works out the shade.
        if (!(p.age == shadeAge)) {
            shadeAge = p.age;
            const float life = lifetime > 0.0f ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
            // With lifetime 2, fadeStart 0.5 and age 1.5, life is 0.75 and f is 0.5.
            const float f =
                from < 1.0f ? std::clamp((life - from) / (1.0f - from), 0.0f, 1.0f) : 1.0f;
            shade = startColor + (endColor - startColor) * f;
        }
        p.color = shade;
        anyDone = anyDone || !(p.age < lifetime);
    }
    // Removal waits until the loop is over, since erasing would invalidate its iteration, and the
    // extra pass is skipped while no particle is done.
    if (anyDone) {
        std::erase_if(particles_, [this](const Particle& p) { return !(p.age < lifetime); });
    }
}

}  // namespace gf
