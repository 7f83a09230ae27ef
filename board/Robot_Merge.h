// The board controller: turns the primary pointer into lifting, dragging, dropping and merging
// the player's fighters during the build phase, and holds the board surface and merge ladder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/RunEvent.h"
#include "board/Robot_DropCue.h"
#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/FieldCodec.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/physics/RaycastHit.h"
#include "host/scene/Material.h"
#include "host/scene/TemplateRef.h"

namespace gf {

class Robot_grid;

class Robot_Merge : public Component {
  public:
    static void declare(TypeDecl<Robot_Merge>& d);

    void onCreate() override;
    void onUpdate() override;

    // The template of the kind one step up the ladder from `thisdino`, or none when `thisdino`
    // is of the last kind or of no kind on the ladder.
    TemplateRef Robotgetdinoandmerge(const Entity& thisdino) const;
    // Puts the lifted fighter back where it stood before the lift, and on its origin tile.
    void Robotsendbacktotile();

    // The first tile of the board surface, in child order, that holds no live fighter; nullptr
    // when the board is full. Where a placement goes, and whether a buy has room.
    Entity* firstFreeTile() const;

    // The name of the first skinned mesh in a depth-first walk of `e` and its active
    // descendants; empty when there is none (such an entity is of no kind).
    static std::string modelName(const Entity& e);

    // What the board tells the folders above it, as it happens.
    static RunEvent<Entity& /*fighter*/> lifted;  // raised off its tile by a press
    // Made by a merge, dropping in at `at`.
    static RunEvent<Entity& /*fighter*/, Vec3 /*at*/> merged;

  private:
    std::optional<RaycastHit> hit;
    std::optional<RaycastHit> frompresent;

  public:
    bool lift = false;
    Ref<Entity> presentlift;

  private:
    Vec3 screenPoint{0.0f};
    Vec3 offset{0.0f};

  public:
    MaterialRef gridpanle;
    MaterialRef greenpanle;
    Ref<Entity> a;
    Ref<Entity> b;
    Vec3 liftedfrom{0.0f};
    std::vector<TemplateRef> dinos;
    Ref<Entity> gridsurface;
    // The controller of the running scene; emptied when the run ends.
    static ClassSlot<Robot_Merge> Instance;
    Ref<Entity> fromlift;

  private:
    void press();
    void drag();
    void release();
    void merge(Entity& lifted, Entity& occupant, const Entity& tile, const TemplateRef& next);
    // Casts straight down from the lifted fighter into `frompresent`; the tile it found, if any.
    Robot_grid* probeTile();
    // What letting `fighter` go over `tile` does (None: no tile); the release and the drop cue
    // both ask here, so the cue never promises what the release will not do.
    DropVerdict verdictOver(const Robot_grid* tile, const Entity& fighter) const;
    void showCue(const Robot_grid* tile, DropVerdict verdict) const;
};

}  // namespace gf
