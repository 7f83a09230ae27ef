// Lets ad SDK callbacks reach a wrapper only while it lives, from whatever thread they come on,
// and moves work that needs the host onto the main thread. The owner creates it on the main
// thread, hands copies of the shared pointer to its callbacks and closes it before it goes;
// close() waits for a callback that is running.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace gf {

class MainThreadExecutor;

class AdCallbackGuard : public std::enable_shared_from_this<AdCallbackGuard> {
  public:
    AdCallbackGuard() : mainThread_(std::this_thread::get_id()) {}

    // Runs fn unless the guard is closed.
    template <class Fn>
    void run(Fn&& fn) {
        std::lock_guard lock(mutex_);
        if (open_) {
            fn();
        }
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Runs fn now when on the main thread, else queues it on the executor for the next frame;
    // either way only while the guard is open.
    void onMain(MainThreadExecutor& executor, std::function<void()> fn);
    // Always queues fn on the executor (never runs it here), guarded the same way.
    void post(MainThreadExecutor& executor, std::function<void()> fn);

  private:
    std::recursive_mutex mutex_;  // a guarded callback may lead to another on the same thread
    bool open_ = true;
    const std::thread::id mainThread_;
};

}  // namespace gf
