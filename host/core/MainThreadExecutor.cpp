// Queue of actions posted from any thread, drained on the main thread once per frame.
#include "host/core/MainThreadExecutor.h"

namespace gf {

void MainThreadExecutor::post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

void MainThreadExecutor::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        action();
    }
}

}  // namespace gf
