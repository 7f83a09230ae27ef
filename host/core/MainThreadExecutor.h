// A queue of actions that any thread may post to and the main thread drains in order, once per
// frame in step 5. Actions posted while draining run in the next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace gf {

class MainThreadExecutor {
  public:
    void post(std::function<void()> action);
    void drain();

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace gf
