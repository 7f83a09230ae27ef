// The drop cue: while the player holds a fighter over the board, a mark on the tile below it
// says what letting go there does: drop (the tile lit), merge (lit gold) or nothing (red, with a
// cross, for a fighter it cannot join). The board controller sets it in the same step that moves
// the fighter, so every drawn frame shows the tile under the pointer whatever the frame time;
// the tile's own short highlight runs beside it unchanged.
#pragma once

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Entity;

// What a release over a tile does.
enum class DropVerdict { None, Drop, Merge, Refuse };

class Robot_DropCue : public Component {
  public:
    static void declare(TypeDecl<Robot_DropCue>& d);

    // The cue of the running level, if it has one.
    static ClassSlot<Robot_DropCue> instance;

    Ref<Entity> drop;    // over a free tile
    Ref<Entity> merge;   // over a fighter of the same kind that merges
    Ref<Entity> refuse;  // over a fighter it cannot join: the "no"

    void onCreate() override;
    void onStart() override;

    // The mark for `verdict` over `tile`; None hides it.
    void show(const Entity& tile, DropVerdict verdict);
    void hide();
    DropVerdict verdict() const { return verdict_; }

  private:
    DropVerdict verdict_ = DropVerdict::None;
};

}  // namespace gf
