// Per-frame cost of the desktop loop, split into the engine's own step and the rendering, and the
// median of each over the measured frames. Clocks: the main thread's CPU time, the whole
// process's CPU time (Mesa's software renderer rasterises on worker threads) and wall time.
#pragma once

#include <string>
#include <vector>

namespace gf {

struct FrameSample {
    double stepCpuMs = 0;        // engine step without the render pass, main thread
    double renderCpuMs = 0;      // render pass, UI and GL submission, main thread
    double renderProcessMs = 0;  // the same span in CPU time of all threads (includes llvmpipe)
    double renderWallMs = 0;     // the same span by the wall clock, up to glFinish
    double frameWallMs = 0;      // the whole frame by the wall clock, swap included
};

class FrameProfile {
  public:
    // Monotonic clocks in milliseconds.
    static double threadCpuMs();
    static double processCpuMs();
    static double wallMs();

    void add(const FrameSample& sample) { samples_.push_back(sample); }
    std::size_t count() const { return samples_.size(); }
    // Median of one field over the samples; 0 when there are none.
    double median(double FrameSample::*field) const;
    // A few lines for the log or docs: frames measured and the medians.
    std::string summary(const std::string& what) const;

  private:
    std::vector<FrameSample> samples_;
};

}  // namespace gf
