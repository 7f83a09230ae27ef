// What the class-wide slot asks of the host, kept here so that the slot's header needs no Host.
#include "host/core/ClassSlot.h"

#include "host/core/Host.h"

namespace gf {

void emptyClassSlotWhenRunEnds(Host& host, const void* key, std::function<void()> empty) {
    host.onTeardown(key, std::move(empty));
}

void keepForRunOrLeave(Host& host, Entity& entity, bool holds) {
    if (holds) {
        host.markSurvive(entity);
    } else {
        host.destroy(entity);
    }
}

}  // namespace gf
