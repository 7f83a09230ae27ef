// Per-frame stepping of clip animations and particle bursts.
#include "host/render/EffectStepper.h"

#include "host/core/Host.h"
#include "host/render/Animation.h"
#include "host/render/ParticleSystem.h"

namespace gf {

// Moves clip animations and then particle bursts on by the same frame time. Components not yet
// created, inactive or disabled are skipped, so they go on later from where they stood.
void EffectStepper::onLateUpdate(Host& host) {
    float dt = host.deltaTime();
    for (Animation* a : host.componentsOfType<Animation>()) {
        if (a->created() && a->isActiveAndEnabled()) {
            a->advance(dt);
        }
    }
    for (ParticleSystem* p : host.componentsOfType<ParticleSystem>()) {
        if (p->created() && p->isActiveAndEnabled()) {
            p->simulate(dt);
        }
    }
}

}  // namespace gf
