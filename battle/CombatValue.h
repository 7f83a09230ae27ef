// The combat model's value of a fighter and of an army (docs/COMBAT.md): the hits a fighter can
// still take times the hits it deals per second. A lone fighter of value a beats a lone fighter
// of value b exactly when a > b, and every rung of the merge ladder is worth more than two of
// the rung below, so a merge always raises an army's value.
#pragma once

#include <vector>

#include "host/core/Entity.h"
#include "host/core/Ref.h"

namespace gf {

class Robot_Bots;

class CombatValue {
  public:
    // Whole hits left on the meter: a meter of 0.3 takes three hits.
    static int hitsLeft(const Robot_Bots& fighter);
    // hitsLeft / power; 0 for a fighter that cannot hit (power of 0 or less) or is empty.
    static double of(const Robot_Bots& fighter);
    // The value of a fighter like this one with a full meter (a template's prototype, say).
    static double fresh(const Robot_Bots& fighter);
    // The sum over the live fighters of a roster.
    static double army(const std::vector<Ref<Entity>>& roster);
    // The player's share of the two armies' values, 0..1; one half when both are empty.
    static double playerShare(double player, double enemy);
};

}  // namespace gf
