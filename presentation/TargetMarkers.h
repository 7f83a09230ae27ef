// TargetMarkers: in the build phase, a thin arrow on the ground from each of the player's fighters
// to the opponent it will walk at first once the attack starts. The opponent comes from the
// battle manager's own search (Robot_BotsManager::nearestOpponent), the one the fighters run when
// the attack is given, and is asked again every frame, so an arrow follows a drag, a drop and a
// merge and never shows what will not happen. The arrows go when the attack is given.
//
// Made by the presentation's listeners with the first player fighter that stands on the board;
// nothing in a scene file names it.
#pragma once

#include <cstddef>
#include <vector>

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Entity;
class Host;

class TargetMarkers : public Component {
  public:
    static void declare(TypeDecl<TargetMarkers>& d);

    static constexpr float kLineWidth = 0.07f;
    static constexpr float kLineHeight = 0.045f;  // over the tiles' tops (0.02), under the feet
    static constexpr float kThickness = 0.02f;
    static constexpr float kFighterGap = 0.3f;  // the arrow starts this far out of the fighter
    static constexpr float kTargetGap = 0.45f;  // and its tip stops this far short of the target
    static constexpr float kHeadLength = 0.32f;
    static constexpr float kHeadAngle = 0.6f;  // radians between a barb and the shaft

    // The markers of the running level, if it has any.
    static ClassSlot<TargetMarkers> instance;
    // Makes the markers for the level running on `host` unless it has them.
    static void ensure(Host& host);

    // What the arrows show, index for index: the fighter and the opponent it points at.
    std::vector<Ref<Entity>> fighters;
    std::vector<Ref<Entity>> targets;

    void onCreate() override;
    void onUpdate() override;

    // The opponent the arrow of `fighter` points at; none when it shows no arrow.
    Entity* shownTarget(const Entity& fighter) const;

  private:
    Entity& arrow(std::size_t index);  // made on first use, then kept
    void point(Entity& arrow, Vec3 from, Vec3 to);
    void hideFrom(std::size_t index);

    std::vector<Ref<Entity>> arrows_;
};

}  // namespace gf
