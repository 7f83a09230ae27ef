// The board controller's pointer step: press lifts a player fighter, drag slides it over the
// board lighting the tile below, release drops, merges or sends it back.
#include "board/Robot_Merge.h"

#include "battle/Robot_BotsManager.h"
#include "battle/SoundCue.h"
#include "board/Robot_MergeHint.h"
#include "board/Robot_grid.h"
#include "host/core/Host.h"
#include "host/core/ReadOnlyField.h"
#include "host/input/Input.h"
#include "host/nav/NavMeshAgent.h"
#include "host/physics/PhysicsWorld.h"
#include "host/prefs/PreferenceBatch.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Camera.h"
#include "host/render/SkinnedMeshRenderer.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/TemplateRef.h"

namespace gf {

namespace {

// Added once to the fighter's height at the press; the drag then keeps that height, so a fighter
// lifted from y 0 slides at 0.55 throughout.
constexpr float kLiftHeight = 0.55f;
constexpr float kMergeDropHeight = 0.15f;
const char* const kPlayerTag = "playerdino";
const char* const kTileTag = "grid";

}  // namespace

ClassSlot<Robot_Merge> Robot_Merge::Instance;
RunEvent<Entity&> Robot_Merge::lifted;
RunEvent<Entity&, Vec3> Robot_Merge::merged;

void Robot_Merge::declare(TypeDecl<Robot_Merge>& d) {
    // Working state shows in dumps; scenes cannot set it.
    d.field("hit", &Robot_Merge::hit);
    d.field("frompresent", &Robot_Merge::frompresent);
    d.field("lift", &Robot_Merge::lift);
    d.field("presentlift", &Robot_Merge::presentlift);
    readOnlyField<Vec3>(d, "screenPoint", [](const Robot_Merge& m) { return m.screenPoint; });
    readOnlyField<Vec3>(d, "offset", [](const Robot_Merge& m) { return m.offset; });
    d.field("gridpanle", &Robot_Merge::gridpanle);
    d.field("greenpanle", &Robot_Merge::greenpanle);
    d.field("a", &Robot_Merge::a);
    d.field("b", &Robot_Merge::b);
    d.field("liftedfrom", &Robot_Merge::liftedfrom);
    d.field("dinos", &Robot_Merge::dinos);
    d.field("gridsurface", &Robot_Merge::gridsurface);
    d.field("fromlift", &Robot_Merge::fromlift);
    d.op("Robotsendbacktotile", &Robot_Merge::Robotsendbacktotile);
}

void Robot_Merge::onCreate() {
    // A controller left over from an earlier scene reads as none, so the new one takes over.
    Instance.claim(*this);
}

// The steps run in a fixed order, and the last two need the fighter that the press stores in
// `presentlift`. A press and release seen in the same frame can therefore lift and settle a
// fighter in one call. A press that lifts nothing leaves both later steps idle.
void Robot_Merge::onUpdate() {
    if (host().clock().paused()) {
        return;  // the settings panel is up: the board waits
    }
    const Input& in = host().input();
    if (in.pointerWentDown() && !in.pointerOverUi()) {
        press();  // a tap on a button or a panel is not a lift of what stands under it
    }
    if (in.pointerDown() && presentlift) {
        drag();
    }
    if (in.pointerWentUp() && presentlift) {
        release();
    }
}

// Children without a Robot_grid are passed over, so the surface may hold other entities too. A
// missing surface gives the same answer as a full board.
Entity* Robot_Merge::firstFreeTile() const {
    Entity* surface = gridsurface.get();
    if (surface == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < surface->childCount(); ++i) {
        Entity* tile = surface->child(i);
        const Robot_grid* grid = tile != nullptr ? tile->getComponent<Robot_grid>() : nullptr;
        if (grid != nullptr && grid->isFree()) {
            return tile;
        }
    }
    return nullptr;
}

// This name is what the board compares as a fighter's kind. An empty result must not count as a
// match, since two entities without a mesh would otherwise look alike.
std::string Robot_Merge::modelName(const Entity& e) {
    const auto* model = e.getComponentInChildren<SkinnedMeshRenderer>();
    return model != nullptr ? model->entity().name() : std::string();
}

// The ladder is the order of `dinos`, and the first entry with the same model name decides. With
// three entries, a match at index 1 returns entry 2, while a match at index 2 returns none because
// nothing follows it. Empty entries are skipped in the search, but an empty entry right after the
// match is returned as it is and ends the ladder there.
TemplateRef Robot_Merge::Robotgetdinoandmerge(const Entity& thisdino) const {
    const std::string name = modelName(thisdino);
    if (name.empty()) {
        return nullptr;
    }
    for (std::size_t i = 0; i < dinos.size(); ++i) {
        const Entity* proto = dinos[i] ? dinos[i]->prototype() : nullptr;
        if (proto == nullptr || proto == &thisdino || modelName(*proto) != name) {
            continue;
        }
        return i + 1 < dinos.size() ? dinos[i + 1] : nullptr;
    }
    return nullptr;
}

// Undoes what the press changed on the board: the position, and the origin tile's `have`, which
// the press emptied. With no origin tile only the position is restored. `presentlift` stays set
// here; the release clears it.
void Robot_Merge::Robotsendbacktotile() {
    Entity* fighter = presentlift.get();
    if (fighter == nullptr) {
        return;
    }
    fighter->setPosition(liftedfrom);
    SoundCue::Play("drop");
    if (Entity* tile = fromlift.get()) {
        if (auto* grid = tile->getComponent<Robot_grid>()) {
            grid->have = fighter;
        }
    }
}

// Needs `presentlift` to be set, as it is dereferenced unchecked. Only the first thing below
// counts: if that is not tagged as a tile, the answer is none, even with a tile further down.
Robot_grid* Robot_Merge::probeTile() {
    frompresent =
        PhysicsWorld::of(host()).raycast(presentlift->position(), Vec3(0.0f, -1.0f, 0.0f));
    if (!frompresent || frompresent->entity == nullptr ||
        !frompresent->entity->compareTag(kTileTag)) {
        return nullptr;
    }
    return frompresent->entity->getComponent<Robot_grid>();
}

void Robot_Merge::press() {
    Camera* cam = Camera::main(host());
    if (cam == nullptr) {
        return;
    }
    const Vec2 pointer = host().input().pointerPosition();
    const Ray ray = cam->screenPointToRay(pointer);
    hit = PhysicsWorld::of(host()).raycast(ray.origin, ray.direction);
    if (!hit || hit->entity == nullptr || !hit->entity->compareTag(kPlayerTag)) {
        return;
    }
    Entity& fighter = *hit->entity;
    // Must be set before the probe below, which casts from this fighter.
    presentlift = fighter;
    liftedfrom = fighter.position();
    if (auto* agent = fighter.getComponent<NavMeshAgent>()) {
        agent->setEnabled(false);
    }
    const Vec3 raised = liftedfrom + Vec3(0.0f, kLiftHeight, 0.0f);
    fighter.setPosition(raised);
    SoundCue::Play("lift");
    // Listeners run while the fighter is already raised but its origin tile still names it; the
    // tile is emptied just after.
    lifted.fire(fighter);
    screenPoint = cam->worldToScreenPoint(raised);
    if (Robot_grid* origin = probeTile()) {
        fromlift = origin->entity();
        origin->have = nullptr;
    } else {
        fromlift = nullptr;
    }
    // Keeps the fighter from jumping to the pointer. If it is raised at x 2.0 and the pointer maps
    // to x 1.8 at that depth, the offset is 0.2, and a pointer later at x 3.0 puts the fighter at
    // 3.2.
    offset = raised - cam->screenToWorldPoint(Vec3(pointer.x, pointer.y, screenPoint.z));
}

void Robot_Merge::drag() {
    Camera* cam = Camera::main(host());
    if (cam == nullptr) {
        return;
    }
    const Vec2 pointer = host().input().pointerPosition();
    // Uses the depth stored at the press, so the offset taken there still fits.
    const Vec3 p = cam->screenToWorldPoint(Vec3(pointer.x, pointer.y, screenPoint.z));
    Entity& fighter = *presentlift;
    fighter.setPosition(Vec3(p.x + offset.x, fighter.position().y, p.z + offset.z));
    Robot_grid* below = probeTile();
    if (below != nullptr) {
        below->Robotgreenpanle();
    }
    showCue(below, verdictOver(below, fighter));
}

// Changes nothing, so the drag can ask at every step. Merging needs the same non-empty kind on
// both sides and a further rung on the ladder; two equal fighters of the last kind are refused.
DropVerdict Robot_Merge::verdictOver(const Robot_grid* tile, const Entity& fighter) const {
    if (tile == nullptr) {
        return DropVerdict::None;
    }
    const Entity* occupant = tile->have.get();
    // A tile still naming the lifted fighter is its own spot, not a partner to merge with.
    if (occupant == nullptr || occupant == &fighter) {
        return DropVerdict::Drop;
    }
    const std::string name = modelName(fighter);
    if (!name.empty() && name == modelName(*occupant) && Robotgetdinoandmerge(fighter)) {
        return DropVerdict::Merge;
    }
    return DropVerdict::Refuse;
}

void Robot_Merge::showCue(const Robot_grid* tile, DropVerdict verdict) const {
    Robot_DropCue* cue = Robot_DropCue::instance.get();
    if (cue == nullptr) {
        return;
    }
    if (tile == nullptr) {
        cue->hide();
    } else {
        cue->show(tile->entity(), verdict);
    }
}

// Probes afresh instead of relying on the last drag step. Drop and Merge may dereference `tile`
// because a missing tile always yields None, and Merge also implies an occupant.
void Robot_Merge::release() {
    Entity& fighter = *presentlift;
    Robot_grid* tile = probeTile();
    switch (verdictOver(tile, fighter)) {
        case DropVerdict::None:
        case DropVerdict::Refuse:
            Robotsendbacktotile();
            break;
        case DropVerdict::Drop:
            fighter.setPosition(tile->entity().position());
            tile->have = fighter;
            SoundCue::Play("drop");
            break;
        case DropVerdict::Merge:
            merge(fighter, *tile->have, tile->entity(), Robotgetdinoandmerge(fighter));
            break;
    }
    // Cleared only after the switch, because sending the fighter back reads it and would otherwise
    // do nothing.
    presentlift = nullptr;
    showCue(nullptr, DropVerdict::None);
}

// Here `lifted` is the fighter and hides the event of the same name. `next` is dereferenced
// unchecked, which holds because the Merge verdict requires a next rung.
void Robot_Merge::merge(Entity& lifted, Entity& occupant, const Entity& tile,
                        const TemplateRef& next) {
    const Vec3 at = tile.position() + Vec3(0.0f, kMergeDropHeight, 0.0f);
    // Created before either old fighter is touched, so a failure can still be undone by sending
    // the lifted one back.
    Ref<Entity> made = host().instantiate(*next, at, occupant.rotation());
    if (!made) {
        // Nothing was made: keep both fighters rather than lose them.
        Robotsendbacktotile();
        return;
    }
    made->setTag(kPlayerTag);
    // Both leave the roster before they are destroyed, so a search over it does not meet them.
    if (Robot_BotsManager* manager = Robot_BotsManager::instance.get()) {
        Robot_BotsManager::removeFrom(manager->playerbots, occupant);
        Robot_BotsManager::removeFrom(manager->playerbots, lifted);
    }
    host().destroy(occupant);
    made->setActive(true);
    host().destroy(lifted);
    SoundCue::Play("merge");
    // One merge, one save: what its listeners and the hint store about it lands together.
    PreferenceBatch save(host().prefs());
    merged.fire(*made, at);
    if (Robot_MergeHint* hint = Robot_MergeHint::instance.get()) {
        hint->merged();
    }
}

}  // namespace gf
