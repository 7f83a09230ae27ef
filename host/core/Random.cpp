// Uniform random numbers from one seedable engine.
#include "host/core/Random.h"

namespace gf {

int Random::range(int low, int high) {
    if (high <= low) {
        return low;
    }
    std::uniform_int_distribution<long long> d(low, static_cast<long long>(high) - 1);
    return static_cast<int>(d(engine_));
}

float Random::range(float low, float high) {
    if (!(high > low)) {
        return low;
    }
    // uniform_real_distribution excludes `high`; take the next float up so both ends can occur.
    std::uniform_real_distribution<float> d(low, std::nextafter(high, high + 1.0f));
    float v = d(engine_);
    return v > high ? high : v;
}

}  // namespace gf
