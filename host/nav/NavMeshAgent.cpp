// Navigation agent fields as scene files give them, and the hand-over of a step to the crowd.
#include "host/nav/NavMeshAgent.h"

#include <cmath>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/nav/NavigationWorld.h"

namespace gf {

void NavMeshAgent::declare(TypeDecl<NavMeshAgent>& d) {
    d.field("speed", &NavMeshAgent::speed);
    d.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    d.field("isStopped", &NavMeshAgent::stopped_);
    d.field("avoidance", &NavMeshAgent::avoidance);
    d.field("radius", &NavMeshAgent::radius);
    d.field("avoidanceQuality", &NavMeshAgent::avoidanceQuality);
    d.field("lookAhead", &NavMeshAgent::lookAhead);
    d.field("separation", &NavMeshAgent::separation);
    d.op("stop", &NavMeshAgent::stop);
    d.op("resume", &NavMeshAgent::resume);
}

void NavMeshAgent::onCreate() {
    // Every agent joins, avoiding or not: `avoidance` may change later, and an avoiding agent
    // that never walks is still an obstacle for the others.
    if (NavigationWorld* world = host().service<NavigationWorld>()) {
        world->add(*this);
    }
}

void NavMeshAgent::stepTo(Vec3 point, Entity& goal) {
    stepTo(point);
    if (stepping_) {
        goal_ = &goal;
    }
}

void NavMeshAgent::stepTo(Vec3 point) {
    stopped_ = false;
    goal_.reset();
    Entity& e = entity();
    // A point that is no point (NaN, infinite) is put as it is, as a plain move would; the crowd
    // never sees it.
    const bool finitePoint =
        std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
    if (!avoidance || !inWorld_ || !isActiveAndEnabled() || !finitePoint ||
        !NavigationWorld::covers(e.position())) {
        stepping_ = false;
        e.setPosition(point);
        return;
    }
    stepping_ = true;
    stepFrom_ = e.position();
    stepTo_ = point;
}

void NavMeshAgent::stop() {
    stopped_ = true;
    stepping_ = false;
    goal_.reset();
}

}  // namespace gf
