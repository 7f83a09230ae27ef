// The battle manager of a level: both rosters, the nearest-opponent search, the attack command,
// the once-per-level outcome and the placement of new player fighters on the first free tile.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/FighterGrid.h"
#include "battle/RunEvent.h"
#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/FieldCodec.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/scene/Material.h"
#include "host/scene/TemplateRef.h"

namespace gf {

class Robot_BotsManager : public Component {
  public:
    static void declare(TypeDecl<Robot_BotsManager>& d);

    std::vector<Ref<Entity>> enemybots;   // every live fighter not tagged "playerdino"
    std::vector<Ref<Entity>> playerbots;  // every live "playerdino" fighter
    // The manager of the running level; a destroyed one reads as none and the next takes over.
    static ClassSlot<Robot_BotsManager> instance;
    Ref<Entity> tempgameobject;  // best candidate of the last search
    MaterialRef planegrid;       // plain tile
    MaterialRef greengrid;       // lit tile
    TemplateRef addthisdino;     // the fighter both placements create
    int addhowmany = 0;          // granted fighters still to place
    Color PlayerColor{0.0f};
    Color BotColor{0.0f};
    bool over = false;  // the level has been decided
    // The level's star marks (battle/StarRule.h): the player's value at the attack over the
    // enemy's that earns a win its second and its third star; 0 takes the game's defaults.
    float twoStarMargin = 0.0f;
    float threeStarMargin = 0.0f;

    // What the manager tells the folders above it, as it happens.
    static RunEvent<bool /*won*/> decided;  // once per level: the outcome
    static RunEvent<> grantsGone;           // no granted fighter is left to place
    // A placement asks for the first free tile; a listener that knows the board names it.
    static RunEvent<Entity*& /*tile*/> freeTileWanted;

    void onCreate() override;
    void onStart() override;

    // The nearest opposing fighter closer than 100 units, ties to the earlier roster entry;
    // none for a seeker of neither side. Kept as tempgameobject.
    Entity* Robotreturnatarget(Entity& needatarget);
    // The same search, keeping nothing: whom `seeker` would be sent at now. The attack's first
    // targets and the build phase's target markers both come from here.
    Entity* nearestOpponent(const Entity& seeker);
    // The attack command has been given: the build phase is over.
    bool attacked() const { return attacked_; }
    void Robotchecktodecide();
    void Robotattack();
    void Robotaddadino();
    void Robotbuyadino();

    // Takes the first occurrence of `fighter` off a roster; absent is no error.
    static void removeFrom(std::vector<Ref<Entity>>& roster, const Entity& fighter);
    // Every change the game makes to a roster during a frame is counted (removeFrom counts its
    // own), so that a search in a frame in which neither roster changed skips comparing it.
    static void noteRosterChange() { ++rosterChanges_; }

  private:
    Entity* nearestIn(const std::vector<Ref<Entity>>& roster, FighterGrid& grid, Vec3 from);
    // Puts one new player fighter 0.25 above the first free tile; false when none is free.
    bool placeOnFirstFreeTile(bool counted);

    // Set by the attack command: from then on no fighter is placed, however it was asked for
    // (a delayed free fighter due after the attack would float above the put-away board).
    bool attacked_ = false;
    static std::uint64_t rosterChanges_;
    FighterGrid enemyGrid_;  // the searches' index over each roster, for large battles
    FighterGrid playerGrid_;
};

}  // namespace gf
