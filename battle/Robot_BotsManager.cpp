// Battle manager: rosters, target search, attack command, the outcome and new fighters' placement.
#include "battle/Robot_BotsManager.h"

#include <algorithm>

#include "battle/Robot_BattleCamera.h"
#include "battle/Robot_Bots.h"
#include "battle/SoundCue.h"
#include "host/core/Host.h"
#include "host/scene/EntityTemplate.h"

namespace gf {

namespace {
constexpr float kReach = 100.0f;         // a candidate this far or farther is never chosen
constexpr float kPlacementLift = 0.25f;  // new fighters drop onto their tile on their first frame
// Below this many fighters a plain scan is quicker than keeping a grid.
constexpr std::size_t kGridFrom = 48;
}  // namespace

ClassSlot<Robot_BotsManager> Robot_BotsManager::instance;
RunEvent<bool> Robot_BotsManager::decided;
RunEvent<> Robot_BotsManager::grantsGone;
RunEvent<Entity*&> Robot_BotsManager::freeTileWanted;
std::uint64_t Robot_BotsManager::rosterChanges_ = 0;

void Robot_BotsManager::declare(TypeDecl<Robot_BotsManager>& d) {
    d.field("enemybots", &Robot_BotsManager::enemybots);
    d.field("playerbots", &Robot_BotsManager::playerbots);
    d.field("tempgameobject", &Robot_BotsManager::tempgameobject);
    d.field("planegrid", &Robot_BotsManager::planegrid);
    d.field("greengrid", &Robot_BotsManager::greengrid);
    d.field("addthisdino", &Robot_BotsManager::addthisdino);
    d.field("addhowmany", &Robot_BotsManager::addhowmany);
    d.field("PlayerColor", &Robot_BotsManager::PlayerColor);
    d.field("BotColor", &Robot_BotsManager::BotColor);
    d.field("over", &Robot_BotsManager::over);
    d.field("twoStarMargin", &Robot_BotsManager::twoStarMargin);
    d.field("threeStarMargin", &Robot_BotsManager::threeStarMargin);
    d.op("Robotchecktodecide", &Robot_BotsManager::Robotchecktodecide);
    d.op("Robotattack", &Robot_BotsManager::Robotattack);
    d.op("Robotaddadino", &Robot_BotsManager::Robotaddadino);
    d.op("Robotbuyadino", &Robot_BotsManager::Robotbuyadino);
}

void Robot_BotsManager::onCreate() {
    instance.claim(*this);
}

void Robot_BotsManager::onStart() {
    if (addhowmany == 0) {
        grantsGone.fire();  // the add button goes
    }
}

Entity* Robot_BotsManager::Robotreturnatarget(Entity& needatarget) {
    tempgameobject = nearestOpponent(needatarget);
    return tempgameobject.get();
}

Entity* Robot_BotsManager::nearestOpponent(const Entity& seeker) {
    const Vec3 from = seeker.position();
    Entity* found = nullptr;
    if (seeker.compareTag("playerdino")) {
        found = nearestIn(enemybots, enemyGrid_, from);
    }
    if (seeker.compareTag("enemydino")) {
        found = nearestIn(playerbots, playerGrid_, from);
    }
    return found;
}

// The grid answers as this scan would; the scan stays for small rosters.
Entity* Robot_BotsManager::nearestIn(const std::vector<Ref<Entity>>& roster, FighterGrid& grid,
                                     Vec3 from) {
    if (roster.size() >= kGridFrom) {
        return grid.nearest(host(), roster, from, kReach, rosterChanges_);
    }
    Entity* chosen = nullptr;
    float best = kReach;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        Entity* candidate = roster[i].get();
        if (candidate == nullptr) {
            continue;
        }
        float d = glm::distance(from, candidate->position());
        if (d < best) {
            chosen = candidate;
            best = d;
        }
    }
    return chosen;
}

void Robot_BotsManager::Robotchecktodecide() {
    if (over) {
        return;
    }
    over = true;
    // Every case but a won one is a loss, both rosters empty included: a level must always end.
    decided.fire(!playerbots.empty() && enemybots.empty());
}

void Robot_BotsManager::Robotattack() {
    attacked_ = true;
    // Index loops that re-read the size: a fighter's search may end the level, and nothing
    // here may trip over a roster that changes underneath.
    auto command = [](const std::vector<Ref<Entity>>& roster) {
        for (std::size_t i = 0; i < roster.size(); ++i) {
            Entity* fighter = roster[i].get();
            Robot_Bots* bots = fighter != nullptr ? fighter->getComponent<Robot_Bots>() : nullptr;
            if (bots != nullptr) {
                bots->Robotstartkilling();
            }
        }
    };
    command(playerbots);
    command(enemybots);
    Robot_BattleCamera::StartOn(host());
    SoundCue::Play("march");  // the walk-in before the first hit
}

void Robot_BotsManager::Robotaddadino() {
    if (addhowmany < 1) {
        return;
    }
    placeOnFirstFreeTile(true);
    if (addhowmany == 0) {
        grantsGone.fire();  // the add button goes
    }
}

void Robot_BotsManager::Robotbuyadino() {
    placeOnFirstFreeTile(false);
}

bool Robot_BotsManager::placeOnFirstFreeTile(bool counted) {
    if (attacked_) {
        return false;
    }
    Entity* tile = nullptr;
    freeTileWanted.fire(tile);
    if (tile == nullptr || !addthisdino) {
        return false;
    }
    Vec3 at = tile->position();
    at.y += kPlacementLift;
    Entity* fighter = host().instantiate(*addthisdino, at, Quat(1.0f, 0.0f, 0.0f, 0.0f)).get();
    if (fighter == nullptr) {
        return false;  // the host logged why; a grant is not used up by a failed copy
    }
    if (counted) {
        --addhowmany;
    }
    fighter->setActive(true);
    return true;
}

void Robot_BotsManager::removeFrom(std::vector<Ref<Entity>>& roster, const Entity& fighter) {
    noteRosterChange();
    auto it = std::find_if(roster.begin(), roster.end(),
                           [&](const Ref<Entity>& r) { return r.get() == &fighter; });
    if (it != roster.end()) {
        roster.erase(it);
    }
}

}  // namespace gf
