// Uniform random numbers from one seedable engine, by arithmetic of our own on its 32-bit words.
#include "host/core/Random.h"

namespace gf {

std::uint32_t Random::next() {
    ++draws_;
    return static_cast<std::uint32_t>(engine_());
}

int Random::range(int low, int high) {
    if (high <= low) {
        return low;
    }
    // Lemire's nearly divisionless method: a word times the span, the high half is the pick; the
    // few low halves that would favour some picks are drawn again. (GCC's library does the same,
    // so the game's numbers did not change when it stopped using it.)
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) -
                                                 static_cast<std::int64_t>(low));
    std::uint64_t product = std::uint64_t{next()} * span;
    auto lowHalf = static_cast<std::uint32_t>(product);
    if (lowHalf < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (lowHalf < threshold) {
            product = std::uint64_t{next()} * span;
            lowHalf = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(product >> 32));
}

float Random::range(float low, float high) {
    if (!(high > low)) {
        return low;
    }
    // A word over 2^32 is in [0, 1) (kept below 1 where rounding to float reaches it); `high` is
    // moved one float up so that both ends can occur, and a pick past it is `high`.
    const float top = std::nextafter(high, high + 1.0f);
    float unit = static_cast<float>(next()) / 4294967296.0f;
    if (unit >= 1.0f) {
        unit = std::nextafter(1.0f, 0.0f);
    }
    float v = unit * (top - low) + low;
    return v > high ? high : v;
}

}  // namespace gf
