// The lose panel's lesson, computed from the board at the attack; see LoseTip.h.
#include "flow/LoseTip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/CombatValue.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "host/core/Entity.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/TemplateRef.h"

namespace gf {

namespace {

// The ladder rung whose model name `e` shares; -1 when none.
int rungOf(const Entity& e, const std::vector<std::string>& models) {
    const std::string name = Robot_Merge::modelName(e);
    for (std::size_t i = 0; i < models.size(); ++i) {
        // A rung without a prototype has an empty name in the list, so an entity with no model
        // name must not be allowed to match it.
        if (!name.empty() && models[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string whole(double v) {
    if (!std::isfinite(v) || v < 0.0) {
        return "0";
    }
    // The largest long long rounds up to 2^63 as a double, so this test stops every value that
    // llround could not represent.
    if (v >= static_cast<double>(std::numeric_limits<long long>::max())) {
        return "a lot";
    }
    return std::to_string(std::llround(v));
}

}  // namespace

LoseTip::Board LoseTip::read(const Robot_BotsManager& bots, const Robot_Merge& board, int coins,
                             int price) {
    Board out;
    std::vector<std::string> models;
    // The ladder is read first because rungOf needs the model names to turn fighters into rungs. A
    // rung without a prototype still adds an entry to each list, which keeps the list index equal
    // to the rung.
    for (const TemplateRef& rung : board.dinos) {
        const Entity* proto = rung ? rung->prototype() : nullptr;
        const auto* fighter = proto != nullptr ? proto->getComponent<Robot_Bots>() : nullptr;
        models.push_back(proto != nullptr ? Robot_Merge::modelName(*proto) : std::string());
        out.kindNames.push_back(proto != nullptr ? proto->name() : std::string());
        out.kindValues.push_back(fighter != nullptr ? CombatValue::fresh(*fighter) : 0.0);
    }
    for (const auto& ref : bots.playerbots) {
        if (const Entity* e = ref.get()) {
            out.playerKinds.push_back(rungOf(*e, models));
        }
    }
    if (bots.addthisdino && bots.addthisdino->prototype() != nullptr) {
        out.grantedKind = rungOf(*bots.addthisdino->prototype(), models);
    }
    // The front row: the tiles nearest the enemy, who stands at larger z.
    float front = -std::numeric_limits<float>::infinity();
    // With no surface or no tiles, front stays at minus infinity. Every fighter then passes the
    // front-row test, and the advice to move one forward is not given.
    if (const Entity* surface = board.gridsurface.get()) {
        for (const auto& tile : surface->children()) {
            if (tile) {
                front = std::max(front, tile->position().z);
            }
        }
    }
    constexpr float kSameRow = 0.3f;  // tiles stand 1.2 apart; a fighter stands on its tile
    for (const auto& ref : bots.playerbots) {
        if (const Entity* e = ref.get()) {
            const int kind = rungOf(*e, models);
            // A stronger kind replaces the answer outright, while an equal one can only turn it to
            // true. One strongest fighter in front is therefore enough, whatever the roster order.
            if (kind > out.strongest) {
                out.strongest = kind;
                out.strongestInFront = e->position().z >= front - kSameRow;
            } else if (kind == out.strongest && e->position().z >= front - kSameRow) {
                out.strongestInFront = true;  // one of the strongest kind is there
            }
        }
    }
    out.player = CombatValue::army(bots.playerbots);
    out.enemy = CombatValue::army(bots.enemybots);
    out.coins = coins;
    out.price = price;
    out.granted = bots.addhowmany;
    // This is a flag rather than a count: 1 means at least one tile is free.
    out.freeTiles = board.firstFreeTile() != nullptr ? 1 : 0;
    return out;
}

std::string LoseTip::gap(double enemy, double player) {
    return "Enemy " + whole(enemy) + " : you " + whole(player);
}

std::string LoseTip::plural(const std::string& name) {
    return name.empty() ? std::string("robots") : name + "s";
}

// Weighs merges, then the granted fighter, then placement, then a purchase, keeping the text of
// the largest gain so far. Placement adds no army value to compare, so it returns at once, and
// only when neither of the first two gave a move.
std::string LoseTip::move(const Board& board) {
    const int rungs = static_cast<int>(board.kindValues.size());
    auto valueOf = [&](int kind) {
        return kind >= 0 && kind < rungs ? board.kindValues[static_cast<std::size_t>(kind)] : 0.0;
    };
    // An unknown kind gives an empty name, for which the callers put in a general word such as
    // "robot".
    auto nameOf = [&](int kind) {
        return kind >= 0 && kind < static_cast<int>(board.kindNames.size())
                   ? board.kindNames[static_cast<std::size_t>(kind)]
                   : std::string();
    };
    // Starting at zero with strict comparisons means that a move must add value to be suggested,
    // and that the earlier of two equal moves stays.
    double bestGain = 0.0;
    std::string best;
    // Merges first, so that an equal gain elsewhere does not take the place of the game's move.
    for (int kind = 0; kind + 1 < rungs; ++kind) {
        int count = 0;
        for (int k : board.playerKinds) {
            count += k == kind ? 1 : 0;
        }
        if (count < 2) {
            continue;
        }
        // A merge trades two fighters for one of the next rung. With values 10 and 25 the gain is
        // 25 - 20 = 5; with 10 and 18 it is -2, and the merge is passed over.
        const double gain = valueOf(kind + 1) - 2.0 * valueOf(kind);
        if (gain > bestGain) {
            bestGain = gain;
            best = (count == 2 ? "Merge your two " : "Merge two of your ") + plural(nameOf(kind));
        }
    }
    const double fresh = valueOf(board.grantedKind);
    const std::string kindName = nameOf(board.grantedKind);
    if (board.freeTiles > 0 && board.granted > 0 && fresh > bestGain) {
        bestGain = fresh;
        best =
            "Add the " + (kindName.empty() ? std::string("robot") : kindName) + " you were given";
    }
    // With nothing merged or added left, where the strongest stood is the decision before a
    // purchase: the same army, set up again, wins.
    if (best.empty() && board.strongest >= 0 && !board.strongestInFront &&
        !nameOf(board.strongest).empty()) {
        return "Put your " + nameOf(board.strongest) + " in the front row";
    }
    // A purchase counts only once no granted fighters are left, and it can still displace a merge:
    // a fresh fighter worth 10 beats a merge gaining 5. The price check keeps a negative price
    // from passing as affordable.
    if (board.freeTiles > 0 && board.granted <= 0 && board.coins >= board.price &&
        board.price >= 0 && fresh > bestGain) {
        bestGain = fresh;
        best = "Buy a " + (kindName.empty() ? std::string("robot") : kindName) + " for " +
               std::to_string(board.price) + " coins";
    }
    // Reached, for example, when the board is full, no pair gains by merging and the strongest
    // fighter already stood in front.
    if (best.empty()) {
        return "Win earlier levels again for coins, then buy more robots";
    }
    return best;
}

}  // namespace gf
