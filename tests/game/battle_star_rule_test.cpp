// The stars of a win come from the army's value at the attack against the enemy's: a bigger army
// never earns fewer, a loss earns none, and nothing the rule is fed raises the count by itself.
#include <gtest/gtest.h>

#include <limits>

#include "battle/StarRule.h"

namespace gf::test {
namespace {

TEST(StarRule, CountsTheMarksTheArmyReached) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool won;
        double player, enemy, two, three;
        int stars;
    };
    const Case cases[] = {
        {"a loss, however strong", false, 500, 10, 0, 0, 0},
        {"a win below both default marks", true, 120, 100, 0, 0, 1},
        {"exactly the two-star default", true, 125, 100, 0, 0, 2},
        {"exactly the three-star default", true, 150, 100, 0, 0, 3},
        {"the level's own marks", true, 126, 100, 1.15, 1.25, 3},
        {"just under the level's three-star mark", true, 124.9, 100, 1.15, 1.25, 2},
        {"a three-star mark under the two-star one counts as the two-star one", true, 120, 100, 1.3,
         1.1, 1},
        {"marks that are not numbers take the defaults", true, 130, 100, nan, -2, 2},
        {"an infinite mark takes the default", true, 150, 100, inf, inf, 3},
        {"an empty enemy side", true, 10, 0, 0, 0, 3},
        {"both sides worth nothing", true, 0, 0, 0, 0, 1},
        {"a value that is not a number", true, nan, 100, 0, 0, 1},
        {"a negative value", true, -5, 100, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StarRule::stars(c.won, c.player, c.enemy, c.two, c.three), c.stars) << c.what;
    }
}

// The property the game promises: for a win, more value at the attack never lowers the stars,
// more enemy value never raises them; here over every pair on a fine grid and a few levels' marks.
TEST(StarRule, ABiggerArmyNeverEarnsFewerStars) {
    const double marks[][2] = {{0, 0}, {1.15, 1.25}, {1.1, 1.25}, {1.15, 1.33}};
    for (const auto& m : marks) {
        for (double enemy = 1; enemy <= 800; enemy *= 1.7) {
            int last = 0;
            for (double player = 0; player <= 3 * enemy; player += enemy / 97) {
                const int s = StarRule::stars(true, player, enemy, m[0], m[1]);
                EXPECT_GE(s, last) << player << " against " << enemy;
                EXPECT_GE(s, 1);
                EXPECT_LE(s, StarRule::kMostStars);
                last = s;
                EXPECT_LE(StarRule::stars(true, player, enemy * 1.01, m[0], m[1]), s);
            }
            EXPECT_EQ(last, StarRule::kMostStars);
        }
    }
}

}  // namespace
}  // namespace gf::test
