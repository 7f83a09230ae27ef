// The meter handle's back-and-forth slide.
#include "host/ui/HandleMover.h"

#include <cmath>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/RectTransform.h"

namespace gf {

// Slides an entity along a segment by adding up the distance travelled and folding it into a
// point. onStart() resets the distance and places the entity at its starting end; onUpdate()
// advances it only while moving is set, so play() after stop() carries on from the same spot.
void HandleMover::declare(TypeDecl<HandleMover>& d) {
    d.field("from", &HandleMover::from);
    d.field("to", &HandleMover::to);
    d.field("speed", &HandleMover::speed);
    d.field("moving", &HandleMover::moving);
    d.op("stop", &HandleMover::stop);
    d.op("play", &HandleMover::play);
}

Vec2 HandleMover::pointAt(float travelled) const {
    float length = glm::length(to - from);
    if (!(length > 0.0f) || !std::isfinite(travelled)) {
        return from;
    }
    // Folds the distance over a round trip: with a length of 100, 130 is past the far end and
    // becomes 70 on the way back.
    float p = std::fmod(std::abs(travelled), 2.0f * length);
    if (p > length) {
        p = 2.0f * length - p;
    }
    return from + (to - from) * (p / length);
}

void HandleMover::place(Vec2 p) {
    if (auto* rt = entity().getComponent<RectTransform>()) {
        rt->anchoredPosition = p;
        return;
    }
    Vec3 local = entity().localPosition();
    entity().setLocalPosition(Vec3(p, local.z));
}

void HandleMover::onStart() {
    travelled_ = 0.0f;
    place(from);
}

void HandleMover::onUpdate() {
    if (!moving) {
        return;
    }
    float length = glm::length(to - from);
    if (length > 0.0f && std::isfinite(speed)) {
        // The sign of speed is dropped, so a negative speed moves the same way.
        travelled_ = std::fmod(travelled_ + std::abs(speed) * host().deltaTime(), 2.0f * length);
    }
    place(pointAt(travelled_));
}

}  // namespace gf
