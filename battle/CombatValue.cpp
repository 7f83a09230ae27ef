// Values of the combat model, read from the fighters' own data: meter and seconds between hits.
#include "battle/CombatValue.h"

#include <cmath>

#include "battle/Robot_Bots.h"

namespace gf {

int CombatValue::hitsLeft(const Robot_Bots& fighter) {
    const Image* meter = fighter.meter.get();
    if (meter == nullptr) {
        return 0;
    }
    // The hits until the meter is under the fighter's own empty mark (Robot_Bots).
    const double hits =
        std::ceil((static_cast<double>(meter->fillAmount()) - Robot_Bots::kEmptyMeter) /
                  Robot_Bots::kHitDamage);
    return hits > 0.0 ? static_cast<int>(hits) : 0;
}

double CombatValue::of(const Robot_Bots& fighter) {
    if (!(fighter.power > 0.0f)) {
        return 0.0;
    }
    return static_cast<double>(hitsLeft(fighter)) / static_cast<double>(fighter.power);
}

double CombatValue::fresh(const Robot_Bots& fighter) {
    if (!(fighter.power > 0.0f)) {
        return 0.0;
    }
    const double hits =
        std::ceil((1.0 - Robot_Bots::kEmptyMeter) / static_cast<double>(Robot_Bots::kHitDamage));
    return hits / static_cast<double>(fighter.power);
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
