// Scene fade: registration as the run's one fade, and the cover's alpha after each load.
#include "presentation/Robot_SceneFade.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Image.h"

namespace gf {

ClassSlot<Robot_SceneFade> Robot_SceneFade::instance;

void Robot_SceneFade::declare(TypeDecl<Robot_SceneFade>& d) {
    d.field("cover", &Robot_SceneFade::cover);
    d.field("seconds", &Robot_SceneFade::seconds);
}

void Robot_SceneFade::onCreate() {
    if (!instance.claimForRun(*this)) {
        return;
    }
    if (const Image* c = cover.get()) {
        opaque_ = c->color.a;
    }
}

void Robot_SceneFade::onUpdate() {
    if (seenLoads_ < 0) {
        seenLoads_ = host().sceneLoads();  // the run's first scene: nothing to fade from
    } else if (host().sceneLoads() != seenLoads_) {
        seenLoads_ = host().sceneLoads();
        left_ = seconds;
    } else if (left_ > 0.0f) {
        left_ -= host().deltaTime();
    }
    const float t = seconds > 0.0f && left_ > 0.0f ? left_ / seconds : 0.0f;
    show(t * t);  // quick at first, soft at the end
}

void Robot_SceneFade::show(float amount) {
    if (amount == shown_) {
        return;
    }
    shown_ = amount;
    if (Image* c = cover.get()) {
        c->entity().setActive(amount > 0.0f);
        c->color.a = opaque_ * amount;
    }
}

}  // namespace gf
