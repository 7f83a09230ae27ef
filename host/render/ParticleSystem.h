// ParticleSystem: a burst of particles simulated on the CPU. play() starts a new burst of
// `count` particles at the entity's world position, flying out in random directions at up to
// `speed` units per second; each lives `lifetime` seconds while its colour goes from startColor
// to endColor (holding startColor for the first `fadeStart` of its life, 0..1). The effect stepper
// moves them every frame after the updates; renderers read particles(). At most kMaxParticles
// particles per burst.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    Color color{1.0f};
    float size = 0.1f;
};

class ParticleSystem : public Component {
  public:
    static constexpr int kMaxParticles = 10000;
    static void declare(TypeDecl<ParticleSystem>& d);

    int count = 30;
    float speed = 5.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float fadeStart = 0.0f;
    bool playOnAwake = false;

    void onCreate() override;

    void play();
    void stop();  // removes every particle
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    int burstCount() const { return bursts_; }  // plays since creation

    void simulate(float dt);

  private:
    std::vector<Particle> particles_;
    int bursts_ = 0;
    std::uint32_t rng_ = 12345u;  // its own sequence: effects never shift the game's random draws
    float nextUnit();             // uniform in [0, 1)
};

}  // namespace gf
