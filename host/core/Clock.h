// Frame clock: the elapsed time of the current frame and the time since the run started. While
// paused, frames still count but no time passes: walks, timed sequences, effects and sounds
// that follow the frame time all stand still (the game's pause).
#pragma once

#include <cstdint>

namespace gf {

class Clock {
  public:
    float deltaTime() const { return delta_; }
    // The frame time the back end stepped by, paused or not (what a recording of the run keeps).
    float stepTime() const { return step_; }
    double time() const { return time_; }
    std::uint64_t frameCount() const { return frames_; }
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    void advance(float dt) {
        step_ = dt;
        delta_ = paused_ ? 0.0f : dt;
        time_ += delta_;
        ++frames_;
    }

  private:
    float delta_ = 0.0f;
    float step_ = 0.0f;
    double time_ = 0.0;
    std::uint64_t frames_ = 0;
    bool paused_ = false;
};

}  // namespace gf
