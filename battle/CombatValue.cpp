// Values of the combat model, read from the fighters' own data: meter and seconds between hits.
#include "battle/CombatValue.h"

#include <cmath>

#include "battle/Robot_Bots.h"

namespace gf {

namespace {
constexpr double kHitDamage = 0.1;
// Meters are stepped by 0.1 in floats: 0.3 may read 0.29999998.
constexpr double kFillSlack = 1e-3;
}  // namespace

int CombatValue::hitsLeft(const Robot_Bots& fighter) {
    const Image* meter = fighter.meter.get();
    if (meter == nullptr) {
        return 0;
    }
    return static_cast<int>(std::ceil(meter->fillAmount() / kHitDamage - kFillSlack));
}

double CombatValue::of(const Robot_Bots& fighter) {
    if (!(fighter.power > 0.0f)) {
        return 0.0;
    }
    return static_cast<double>(hitsLeft(fighter)) / static_cast<double>(fighter.power);
}

double CombatValue::army(const std::vector<Ref<Entity>>& roster) {
    double sum = 0.0;
    for (const auto& e : roster) {
        if (const Entity* fighter = e.get()) {
            if (const auto* bots = fighter->getComponent<Robot_Bots>()) {
                sum += of(*bots);
            }
        }
    }
    return sum;
}

double CombatValue::playerShare(double player, double enemy) {
    const double total = player + enemy;
    return total > 0.0 ? player / total : 0.5;
}

}  // namespace gf
