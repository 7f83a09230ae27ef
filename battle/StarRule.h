// The stars of a won battle, from the strength the player sent into it: the army's value at the
// attack against the enemy's (docs/COMBAT.md). What happens to each fighter in the battle plays
// no part, so a bigger army (one more fighter, or one a rung higher) never earns fewer stars
// for the same outcome, and the player reads the stars off the two values before attacking.
#pragma once

namespace gf {

class StarRule {
  public:
    // A level that sets no marks of its own.
    static constexpr double kTwoStars = 1.25;
    static constexpr double kThreeStars = 1.5;
    static constexpr int kMostStars = 3;

    // 0 for a loss; for a win one star, two when the player's value at the attack was at least
    // `two` times the enemy's, three from `three` times. Values that are not numbers, or marks
    // that are not positive numbers (the defaults stand in), never raise the count.
    static int stars(bool won, double player, double enemy, double two, double three);
};

}  // namespace gf
