// Seedable uniform random source: whole numbers in [low, high), floats in [low, high]. The
// numbers are the engine's own arithmetic on the Mersenne Twister's output, not a standard
// library's distributions (whose algorithms differ between libraries): the window, the page and
// the headless game draw the same numbers from the same seed, so a recorded game replays anywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace gf {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t seed) {
        engine_.seed(seed);
        draws_ = 0;
    }
    int range(int low, int high);        // high exclusive; returns low when high <= low
    float range(float low, float high);  // both ends included
    // Words taken from the engine since the seed: two runs that drew differently part here.
    std::uint64_t draws() const { return draws_; }

  private:
    std::uint32_t next();

    std::mt19937 engine_;
    std::uint64_t draws_ = 0;
};

}  // namespace gf
