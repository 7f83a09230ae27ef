// The build phase and the battle of one level play, driven through the level UI's operations
// (what its buttons call) and the pointer (what a finger on the board does).
#include "tools/levels/LevelPlayer.h"

#include <algorithm>
#include <cmath>

#include "battle/CombatValue.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "board/Robot_grid.h"
#include "flow/Robot_UiManager.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Camera.h"
#include "host/scene/EntityTemplate.h"

namespace gf {

namespace {
// Far more steps than any level needs; a board that keeps changing past it is a fault.
constexpr int kBuildSteps = 400;
// A fighter is held by the middle of its collider; the board lifts it to +0.55.
constexpr float kGripHeight = 0.5f;
// Each correction runs one frame, so a drag takes at most 11 frames: one for the press, eight
// moves and two after the release.
constexpr int kDragCorrections = 8;
constexpr float kCloseEnough = 0.05f;

// "ScoutModel" gives "Scout"; a name that is only "Model" stays whole, so a kind never becomes
// empty through the cut. Pairs for merging are grouped by this string.
std::string kindOf(const Entity& fighter) {
    std::string name = Robot_Merge::modelName(fighter);
    const std::string suffix = "Model";
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

double valueOf(const Entity& fighter) {
    const auto* bots = fighter.getComponent<Robot_Bots>();
    return bots != nullptr ? CombatValue::of(*bots) : 0.0;
}
}  // namespace

// The singletons are read once, here, so the scene must already be running when a player is
// constructed. Call ready() before build() or battle(), which use these pointers unchecked.
LevelPlayer::LevelPlayer(Host& host, LevelPlay& play)
    : host_(host),
      play_(play),
      ui_(Robot_UiManager::Instance.get()),
      manager_(Robot_BotsManager::instance.get()),
      board_(Robot_Merge::Instance.get()) {}

// The null test on the board comes before its gridsurface is read. The camera is required too,
// because screen() dereferences it without a test.
bool LevelPlayer::ready() const {
    return ui_ != nullptr && manager_ != nullptr && board_ != nullptr && board_->gridsurface &&
           Camera::main(host_) != nullptr;
}

void LevelPlayer::frames(int count) {
    for (int i = 0; i < count; ++i) {
        host_.step(kDt);
    }
}

// Children without a Robot_grid are left out, which is what lets occupant() use that component
// unchecked.
std::vector<Entity*> LevelPlayer::tiles() const {
    std::vector<Entity*> out;
    for (const auto& child : board_->gridsurface->children()) {
        if (child && child->getComponent<Robot_grid>() != nullptr) {
            out.push_back(child.get());
        }
    }
    return out;
}

Entity* LevelPlayer::occupant(Entity& tile) const {
    return tile.getComponent<Robot_grid>()->have.get();
}

bool LevelPlayer::freeTile() const {
    return board_->firstFreeTile() != nullptr;
}

// What the add button and the buy button do, pressed while they would be shown.
bool LevelPlayer::placeOrBuy() {
    // A full board rules out adding and buying alike; build() then has to merge to get any
    // further.
    if (!freeTile()) {
        return false;
    }
    // Granted fighters go first, so coins are spent only once none is waiting.
    if (manager_->addhowmany > 0) {
        ui_->Robotaddadino();
        frames(2);
        return true;
    }
    if (ui_->coins >= ui_->Total) {
        // The purse tells whether the purchase happened: only a drop counts as bought. Otherwise
        // the result is false and build() turns to merging or stops.
        const int before = ui_->coins;
        ui_->RobotBuyMonster();
        frames(2);
        if (ui_->coins < before) {
            ++play_.bought;
            return true;
        }
    }
    return false;
}

Vec2 LevelPlayer::screen(Vec3 world) const {
    const Vec3 s = Camera::main(host_)->worldToScreenPoint(world);
    return Vec2(s.x, s.y);
}

void LevelPlayer::drag(Entity& fighter, Vec3 target) {
    Input& input = host_.input();
    input.queuePointer(PointerPhase::Down, screen(fighter.position() + Vec3(0, kGripHeight, 0)));
    frames(1);
    // The press may have lifted nothing, or another fighter. The pointer is then released where it
    // is, so that it isn't still down when the next drag begins.
    if (board_->presentlift.get() != &fighter) {
        input.queuePointer(PointerPhase::Up, input.pointerPosition());
        frames(1);
        return;
    }
    // Like a hand on the glass: move, look where the fighter went, correct.
    for (int i = 0; i < kDragCorrections; ++i) {
        // Only the distance along the board counts. The lifted fighter hangs about half a unit up,
        // so with height included the error might never fall below 0.05.
        Vec3 error = target - fighter.position();
        error.y = 0;
        if (glm::length(error) < kCloseEnough) {
            break;
        }
        // Projecting both points and moving by their difference keeps the offset between pointer
        // and fighter, wherever it was gripped. What perspective leaves over is corrected in the
        // next round.
        const Vec2 step = screen(fighter.position() + error) - screen(fighter.position());
        input.queuePointer(PointerPhase::Move, input.pointerPosition() + step);
        frames(1);
    }
    input.queuePointer(PointerPhase::Up, input.pointerPosition());
    frames(2);
}

// The weakest kind that stands twice on the board: the back one is carried onto the front one,
// so merged fighters end up nearer the enemy.
bool LevelPlayer::mergeLowestPair() {
    std::map<std::string, std::vector<Entity*>> byKind;
    double lowest = 0;
    std::string pick;
    for (Entity* t : tiles()) {
        if (Entity* f = occupant(*t)) {
            byKind[kindOf(*f)].push_back(f);
        }
    }
    for (const auto& [kind, fighters] : byKind) {
        // The first fighter found stands for its whole kind. The map is ordered by name and the
        // comparison is strict, so of two kinds with equal value the alphabetically first wins,
        // and the same board gives the same choice.
        if (fighters.size() >= 2 && (pick.empty() || valueOf(*fighters[0]) < lowest)) {
            pick = kind;
            lowest = valueOf(*fighters[0]);
        }
    }
    if (pick.empty() || board_->dinos.size() < 2) {
        return false;
    }
    std::vector<Entity*>& pair = byKind[pick];
    // Sorted by falling z: fighters at z 1, 3 and 2 become 3, 2, 1, and the one at 1 is dragged to
    // the one at 3.
    std::sort(pair.begin(), pair.end(),
              [](const Entity* a, const Entity* b) { return a->position().z > b->position().z; });
    const std::size_t before = manager_->playerbots.size();
    drag(*pair.back(), pair.front()->position());
    // A merge shows as exactly one fighter fewer, such as 5 before and 4 after. Any other count is
    // reported as no merge.
    if (manager_->playerbots.size() + 1 == before) {
        ++play_.merges;
        return true;
    }
    return false;
}

// The loss tip's lesson before the attack: when no fighter of the strongest kind stands in the
// front row, the frontmost of them is carried to the free front-row tile nearest it (the one
// farther left on a tie), the way BoardPlans::sensible moves it.
bool LevelPlayer::strongestToFront() {
    const std::vector<Entity*> all = tiles();
    float front = -1e9f;
    for (const Entity* t : all) {
        front = std::max(front, t->position().z);
    }
    double top = -1;
    for (Entity* t : all) {
        if (Entity* f = occupant(*t)) {
            top = std::max(top, valueOf(*f));
        }
    }
    Entity* pick = nullptr;
    for (Entity* t : all) {
        Entity* f = occupant(*t);
        if (f == nullptr || valueOf(*f) < top) {
            continue;
        }
        if (t->position().z >= front) {
            return false;
        }
        if (pick == nullptr || t->position().z > pick->position().z) {
            pick = f;
        }
    }
    Entity* to = nullptr;
    for (Entity* t : all) {
        if (pick == nullptr || t->position().z < front || occupant(*t) != nullptr) {
            continue;
        }
        const float x = pick->position().x;
        if (to == nullptr || std::abs(t->position().x - x) < std::abs(to->position().x - x)) {
            to = t;
        }
    }
    if (to == nullptr) {
        return false;
    }
    drag(*pick, to->position());
    return occupant(*to) == pick;
}

void LevelPlayer::build() {
    play_.granted = describe(true) + "; price " + std::to_string(ui_->Total);
    for (int step = 0; step < kBuildSteps; ++step) {
        if (play_.strategy == Strategy::MergeEverything && mergeLowestPair()) {
            continue;
        }
        if (placeOrBuy()) {
            continue;
        }
        if (play_.strategy == Strategy::NeverMerge || !mergeLowestPair()) {
            break;
        }
    }
    if (play_.strategy == Strategy::Sensible) {
        strongestToFront();
    }
}

void LevelPlayer::battle() {
    // The enemy list and both values are taken before the attack, because the battle shrinks the
    // lists they are computed from.
    play_.enemies = describe(false);
    play_.playerValue = CombatValue::army(manager_->playerbots);
    play_.enemyValue = CombatValue::army(manager_->enemybots);
    ui_->Robotattack();
    const double start = host_.time();
    while (!manager_->over && host_.time() - start < kBattleLimit) {
        frames(1);
    }
    play_.decided = manager_->over;
    play_.battleSeconds = host_.time() - start;
    play_.survivors = static_cast<int>(manager_->playerbots.size());
    // Running out of time is no win, and neither is a battle that leaves both sides empty.
    play_.won = play_.decided && play_.survivors > 0 && manager_->enemybots.empty();
    const double left = CombatValue::army(manager_->playerbots);
    play_.valueLeft = play_.playerValue > 0 ? left / play_.playerValue : 0;
    // The win sequence pays 0.6 s after the outcome.
    frames(60);
    play_.purseAfter = host_.prefs().getInt("Coin", LevelVerifier::kFirstPurse);
}

std::string LevelPlayer::describe(bool player) const {
    std::vector<std::pair<double, std::string>> kinds;
    std::map<std::string, int> counts;
    for (const auto& e : player ? manager_->playerbots : manager_->enemybots) {
        if (const Entity* f = e.get()) {
            const std::string kind = kindOf(*f);
            // The first fighter of a kind supplies the value to sort by; later ones only raise the
            // count.
            if (counts[kind]++ == 0) {
                kinds.emplace_back(valueOf(*f), kind);
            }
        }
    }
    std::sort(kinds.begin(), kinds.end());
    std::string out;
    for (const auto& [value, kind] : kinds) {
        out += (out.empty() ? "" : ", ") + std::to_string(counts[kind]) + " " + kind;
    }
    // Granted fighters not yet placed follow the board's own, as in "2 Scout + 3 Scout granted",
    // or stand alone when the board is empty.
    if (player && manager_->addhowmany > 0 && manager_->addthisdino) {
        out += (out.empty() ? "" : " + ") + std::to_string(manager_->addhowmany) + " " +
               kindOf(*manager_->addthisdino->prototype()) + " granted";
    }
    return out.empty() ? "none" : out;
}

}  // namespace gf
