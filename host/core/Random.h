// Seedable uniform random source: whole numbers in [low, high), floats in [low, high].
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace gf {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    int range(int low, int high);        // high exclusive; returns low when high <= low
    float range(float low, float high);  // both ends included

  private:
    std::mt19937 engine_;
};

}  // namespace gf
