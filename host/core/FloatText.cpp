#include "host/core/FloatText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gf {

namespace {

// The longest fixed form of a double: sign, 309 digits, the point and 1074 decimals.
constexpr std::size_t kLongestFixed = 1 + 309 + 1 + 1074;

std::string printed(double value, int decimals) {
    std::array<char, kLongestFixed + 1> buffer{};
    const int size = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    if (size < 0) {
        return {};
    }
    return std::string(buffer.data(), std::min(static_cast<std::size_t>(size), kLongestFixed));
}

}  // namespace

std::string shortestFixedText(double value) {
    if (!std::isfinite(value)) {
        return printed(value, 0);
    }
    // 1074 decimals reach the smallest subnormal; most numbers stop after a handful.
    for (int decimals = 0; decimals < 1074; ++decimals) {
        std::string text = printed(value, decimals);
        if (std::strtod(text.c_str(), nullptr) == value) {
            return text;
        }
    }
    return printed(value, 1074);
}

}  // namespace gf
