// The particle burst: registration as the run's single burst, and its play operation.
#include "presentation/Robot_Particaleffect.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/ParticleSystem.h"

namespace gf {

ClassSlot<Robot_Particaleffect> Robot_Particaleffect::instance;

void Robot_Particaleffect::declare(TypeDecl<Robot_Particaleffect>& d) {
    d.op("Robotplaypop", &Robot_Particaleffect::Robotplaypop);
}

void Robot_Particaleffect::onCreate() {
    instance.claimForRun(*this);
}

void Robot_Particaleffect::Robotplaypop() {
    // A burst entity without a particle system is a broken scene; it simply shows nothing.
    if (auto* particles = entity().getComponent<ParticleSystem>()) {
        particles->play();
    }
}

}  // namespace gf
