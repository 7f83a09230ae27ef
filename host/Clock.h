// Frame clock: the elapsed time of the current frame and the time since the run started.
#pragma once

#include <cstdint>

namespace gf {

class Clock {
  public:
    float deltaTime() const { return delta_; }
    double time() const { return time_; }
    std::uint64_t frameCount() const { return frames_; }
    void advance(float dt) {
        delta_ = dt;
        time_ += dt;
        ++frames_;
    }

  private:
    float delta_ = 0.0f;
    double time_ = 0.0;
    std::uint64_t frames_ = 0;
};

}  // namespace gf
