// The run's end empties every event's listeners (RunEvent.h).
#include "battle/RunEvent.h"

#include "host/core/Host.h"

namespace gf::detail {

void atRunEnd(Host& host, const void* key, std::function<void()> clear) {
    host.onTeardown(key, std::move(clear));
}

}  // namespace gf::detail
