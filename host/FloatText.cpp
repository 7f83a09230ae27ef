/*
 * Turns a double into the fixed-point text with the fewest decimals that strtod reads back as the
 * same value, trying one more decimal each time.
 */
#include "host/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gf {

namespace {

std::string printed(double value, int decimals) {
    // This call only measures; the extra byte below holds the terminator.
    int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

}  // namespace

std::string shortestFixedText(double value) {
    // NaN compares unequal even to itself, so the loop could not match it.
    if (!std::isfinite(value)) {
        return printed(value, 0);
    }
    // 1074 decimals reach the smallest subnormal; most numbers stop after a handful.
    for (int decimals = 0; decimals < 1074; ++decimals) {
        std::string text = printed(value, decimals);
        // For 0.25 the texts "0" and "0.2" fail and "0.25" is returned.
        if (std::strtod(text.c_str(), nullptr) == value) {
            return text;
        }
    }
    return printed(value, 1074);
}

}  // namespace gf
