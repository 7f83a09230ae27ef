// The listener of a simulated ad: set on the game's thread, read as a copy on whichever thread a
// notification comes from.
#pragma once

#include <mutex>

namespace gf {

template <class Listener>
class SimListener {
  public:
    void set(Listener listener) {
        std::lock_guard lock(mutex_);
        listener_ = std::move(listener);
    }
    Listener get() const {
        std::lock_guard lock(mutex_);
        return listener_;
    }

  private:
    mutable std::mutex mutex_;
    Listener listener_;
};

}  // namespace gf
