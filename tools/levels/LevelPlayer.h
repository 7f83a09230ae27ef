// One level play inside a host: the build phase as a player does it, then the battle.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/core/Types.h"
#include "tools/levels/LevelVerifier.h"

namespace gf {

class Entity;
class Host;
class Robot_BotsManager;
class Robot_Merge;
class Robot_UiManager;

class LevelPlayer {
  public:
    LevelPlayer(Host& host, LevelPlay& play);

    // False when the scene lacks the level UI, the battle manager or the board.
    bool ready() const;
    void build();
    void battle();

  private:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr double kBattleLimit = 300.0;  // simulated seconds

    Host& host_;
    LevelPlay& play_;
    Robot_UiManager* ui_ = nullptr;
    Robot_BotsManager* manager_ = nullptr;
    Robot_Merge* board_ = nullptr;

    void frames(int count);
    bool freeTile() const;
    bool placeOrBuy();
    bool mergeLowestPair();
    bool strongestToFront();
    // Drags `fighter` with the pointer to the spot `target`; true once it was let go there.
    void drag(Entity& fighter, Vec3 target);
    Vec2 screen(Vec3 world) const;
    std::vector<Entity*> tiles() const;
    Entity* occupant(Entity& tile) const;
    std::string describe(bool player) const;
};

}  // namespace gf
