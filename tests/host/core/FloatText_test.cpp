// shortestFixedText against the standard library's own shortest fixed form, where it has one.
#include <gtest/gtest.h>

#include <charconv>
#include <limits>

#include "host/core/FloatText.h"

namespace gf {
namespace {

// Holds shortestFixedText to the exact text of std::to_chars in fixed form, over both zeros,
// inexact sums and the ends of the double range, and pins the names of infinities and NaN
// separately.
TEST(FloatText, WritesWhatToCharsWritesInFixedForm) {
    const double values[] = {0.0,
                             -0.0,
                             10.0,
                             2.5,
                             0.125,
                             0.1,
                             0.1 + 0.2,
                             -2.25,
                             1e21,
                             1e-7,
                             123456789.125,
                             1.0 / 3.0,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        // Fixed form has no exponent, so the extremes run to over 300 characters.
        char buffer[1200];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
        ASSERT_EQ(result.ec, std::errc()) << v;
        // to_chars writes no terminating zero, so the string is built from the end pointer it
        // returns.
        EXPECT_EQ(shortestFixedText(v), std::string(buffer, result.ptr)) << v;
    }
}

TEST(FloatText, NamesNonFiniteNumbers) {
    EXPECT_EQ(shortestFixedText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortestFixedText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(shortestFixedText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace gf
