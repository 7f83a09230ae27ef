// Moving guarded callbacks onto the main thread.
#include "ads/AdCallbackGuard.h"

#include "host/core/MainThreadExecutor.h"

namespace gf {

// Runs guarded work at once on the main thread, or queues it for later.
void AdCallbackGuard::onMain(MainThreadExecutor& executor, std::function<void()> fn) {
    if (onMainThread()) {
        run(fn);
        return;
    }
    post(executor, std::move(fn));
}

void AdCallbackGuard::post(MainThreadExecutor& executor, std::function<void()> fn) {
    // The queued lambda's shared pointer keeps the guard alive until it runs.
    executor.post([self = shared_from_this(), fn = std::move(fn)] { self->run(fn); });
}

}  // namespace gf
