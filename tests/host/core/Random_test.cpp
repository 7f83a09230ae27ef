// The random source draws the same numbers from a seed on every platform: these values are what
// the window, the page and the headless game must all draw, or a recorded game would not replay.
#include <gtest/gtest.h>

#include <climits>

#include "host/core/Random.h"

namespace gf {
namespace {

TEST(Random, ASeedGivesTheSameNumbersEverywhere) {
    Random r(7);
    for (int expected : {7, 22, 77, 31, 43, 97}) {
        EXPECT_EQ(r.range(0, 100), expected);
    }
    // The widest span there is, and floats with both ends allowed.
    for (int expected : {959775638, -190761370, 2052949339, -824578888}) {
        EXPECT_EQ(r.range(INT_MIN, INT_MAX), expected);
    }
    for (float expected :
         {0.653983593f, -0.444516659f, 0.504481792f, -1.15302622f, -1.21179545f, 0.177488804f}) {
        EXPECT_FLOAT_EQ(r.range(-1.5f, 2.5f), expected);
    }
    EXPECT_EQ(r.draws(), 16u);
}

TEST(Random, EmptyRangesDrawNothingAndPicksStayInside) {
    Random r(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -5), 5);
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(r.draws(), 0u);
    for (int i = 0; i < 2000; ++i) {
        int n = r.range(-3, 4);
        EXPECT_TRUE(n >= -3 && n < 4) << n;
        float f = r.range(0.25f, 0.5f);
        EXPECT_TRUE(f >= 0.25f && f <= 0.5f) << f;
    }
    r.seed(3);
    EXPECT_EQ(r.draws(), 0u);
}

}  // namespace
}  // namespace gf
