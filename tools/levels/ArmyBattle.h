// One battle of a planned board: the level's scene with the player's fighters standing where the
// plan puts them (made in the plan's order, so the roster has the plan's order), the attack
// button pressed, fixed frames of 1/60 s until the outcome.
#pragma once

#include <string>

#include "tools/levels/BoardPlans.h"
#include "tools/levels/LevelDesign.h"

namespace gf {

struct BattleOutcome {
    bool decided = false;  // before the time limit
    bool won = false;
    int survivors = 0;
    double seconds = 0;  // from the attack to the outcome
    double player = 0;   // the armies' values at the attack
    double enemy = 0;
    double playerLeft = 0;  // the player's value standing at the outcome
};

class ArmyBattle {
  public:
    explicit ArmyBattle(std::string assetsDir);
    // `scratch` names a file this call may write and remove (one per process).
    BattleOutcome fight(const LevelDesign& level, const Army& army,
                        const std::string& scratch) const;
    // The level's scene with `army` in place of the board's fighters and nothing granted.
    static nlohmann::json scene(const LevelDesign& level, const Army& army);

  private:
    std::string assetsDir_;
};

}  // namespace gf
