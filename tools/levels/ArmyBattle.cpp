// A planned board's battle in a headless host; see ArmyBattle.h.
#include "tools/levels/ArmyBattle.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <cstdio>
#include "battle/CombatValue.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "flow/Robot_UiManager.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Image.h"
#include "tools/levels/LevelVerifier.h"

namespace gf {

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr double kBattleLimit = 300.0;  // simulated seconds
constexpr int kPlayerIds = 600;         // above every id the level generator uses for fighters
}  // namespace

ArmyBattle::ArmyBattle(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

// Copies the level's scene, drops the entities whose template is on the merge ladder and puts the
// army in their place. With entities board, P1, enemy, P2, `kept` becomes board, enemy and
// `insertAt` is 1, so the result is board, army, enemy.
nlohmann::json ArmyBattle::scene(const LevelDesign& level, const Army& army) {
    nlohmann::json out = level.scene;
    nlohmann::json kept = nlohmann::json::array();
    std::size_t insertAt = std::string::npos;
    for (const auto& e : out["entities"]) {
        const std::string tpl = e.value("template", "");
        const bool player =
            std::find(level.ladder.begin(), level.ladder.end(), tpl) != level.ladder.end();
        if (player) {
            // Only the first fighter met sets the place; `kept.size()` is the index the next kept
            // entity will get.
            insertAt = insertAt == std::string::npos ? kept.size() : insertAt;
            continue;
        }
        nlohmann::json copy = e;
        // On an entity without components this subscript adds a null entry, which the loop passes
        // over and the erase below takes out again.
        for (auto& c : copy["components"]) {
            if (c.value("type", "") == "Robot_BotsManager") {
                // The army already holds the granted fighters its plan placed, so a grant left
                // here would count them twice.
                c["addhowmany"] = 0;
            }
        }
        if (!e.contains("components")) {
            copy.erase("components");
        }
        kept.push_back(copy);
    }
    nlohmann::json fighters = nlohmann::json::array();
    int id = kPlayerIds;
    // Each rung and tile must be an index into this same level's ladder and tiles; `at` throws on
    // one outside. The first fighter gets id 600 and a name ending in 0, the second 601 and 1.
    for (const auto& f : army.fighters) {
        const auto& tile = level.tiles.at(static_cast<std::size_t>(f.tile));
        fighters.push_back({{"id", id},
                            {"template", level.ladder.at(static_cast<std::size_t>(f.rung))},
                            {"name", "Player" + level.kindNames[static_cast<std::size_t>(f.rung)] +
                                         std::to_string(id - kPlayerIds)},
                            {"position", {tile.x, 0, tile.z}},
                            {"rotation", {0, 0, 0}}});
        ++id;
    }
    if (insertAt == std::string::npos) {
        insertAt = kept.size();
    }
    nlohmann::json entities = nlohmann::json::array();
    // Runs one past the last kept entity, so that an army placed at the very end is still written.
    for (std::size_t i = 0; i <= kept.size(); ++i) {
        if (i == insertAt) {
            for (const auto& f : fighters) {
                entities.push_back(f);
            }
        }
        if (i < kept.size()) {
            entities.push_back(kept[i]);
        }
    }
    out["entities"] = entities;
    return out;
}

BattleOutcome ArmyBattle::fight(const LevelDesign& level, const Army& army,
                                const std::string& scratch) const {
    BattleOutcome out;
    try {
        // The stream lives only inside the try block, so the file is flushed and closed before the
        // host loads it.
        std::ofstream file(scratch);
        file << scene(level, army).dump();
    } catch (const nlohmann::json::exception&) {
        return out;  // a scene of odd shape: the battle stays undecided, and counts as lost
    }
    Host host(LevelVerifier::config(assetsDir_));
    LevelVerifier::prepare(host);
    host.prefs().setInt("Coin", 0);
    host.prefs().setInt("level", level.level);
    host.prefs().setInt("levelnum", level.level);
    const bool loaded = host.loadSceneFile(scratch, level.level);
    // Removed before the result is looked at, so a scene that fails to load leaves no scratch file
    // behind either.
    std::filesystem::remove(scratch);
    if (!loaded) {
        return out;
    }
    host.step(kDt);
    host.step(kDt);
    Robot_UiManager* ui = Robot_UiManager::Instance.get();
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    if (ui == nullptr || manager == nullptr) {
        return out;
    }
    // A designer's look at one battle (search_levels --board): every hit as it lands.
    if (std::getenv("GF_TRACE") != nullptr) {
        Robot_Bots::hitLanded.connect(host, [&host](Entity& a, Entity& v, Image* m, float before) {
            std::fprintf(stderr, "%6.3f %-16s (%5.2f,%5.2f) hits %-16s (%5.2f,%5.2f) %.1f\n",
                         host.time(), a.name().c_str(), a.position().x, a.position().z,
                         v.name().c_str(), v.position().x, v.position().z,
                         m ? m->fillAmount() : -1.0f);
            (void)before;
        });
    }
    // Valued before the attack: the same rosters are read again afterwards for the survivors and
    // the value left.
    out.player = CombatValue::army(manager->playerbots);
    out.enemy = CombatValue::army(manager->enemybots);
    ui->Robotattack();
    const double start = host.time();
    // The limit counts the host's time, not the wall clock: 300 s in frames of 1/60 s is about
    // 18000 steps.
    while (!manager->over && host.time() - start < kBattleLimit) {
        host.step(kDt);
    }
    out.decided = manager->over;
    out.seconds = host.time() - start;
    out.survivors = static_cast<int>(manager->playerbots.size());
    // Both rosters empty is no win, and neither is running into the limit; survivors, seconds and
    // the value left are filled in all the same.
    out.won = out.decided && out.survivors > 0 && manager->enemybots.empty();
    out.playerLeft = CombatValue::army(manager->playerbots);
    return out;
}

}  // namespace gf
