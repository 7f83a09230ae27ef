// The class-wide slot's teardown, kept here so that the slot's header needs no Host.
#include "host/core/ClassSlot.h"

#include "host/core/Host.h"

namespace gf {

void emptyClassSlotWhenRunEnds(Host& host, const void* key, std::function<void()> empty) {
    host.onTeardown(key, std::move(empty));
}

}  // namespace gf
