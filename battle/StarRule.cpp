// Stars from the margin at the attack; see StarRule.h.
#include "battle/StarRule.h"

#include <algorithm>
#include <cmath>

namespace gf {

namespace {
double markOr(double mark, double fallback) {
    return std::isfinite(mark) && mark > 0.0 ? mark : fallback;
}
}  // namespace

int StarRule::stars(bool won, double player, double enemy, double two, double three) {
    if (!won) {
        return 0;
    }
    two = markOr(two, kTwoStars);
    three = std::max(markOr(three, kThreeStars), two);
    if (!std::isfinite(player) || !std::isfinite(enemy) || player < 0.0 || enemy < 0.0) {
        return 1;
    }
    // player >= mark * enemy rather than a quotient: an enemy worth nothing is any margin, but
    // only for an army worth something.
    if (!(player > 0.0)) {
        return 1;
    }
    int out = 1;
    out += player >= two * enemy ? 1 : 0;
    out += player >= three * enemy ? 1 : 0;
    return out;
}

}  // namespace gf
