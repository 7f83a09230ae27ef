// Fixture of the game-flow tests: a small level scene (battle manager, board controller, a board
// surface with a few tiles) that brings in the real level UI template, registered in the scene
// table under every level index so that restart, retry and next level load it again; and the
// real menu scene as index 0.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "battle/Robot_BotsManager.h"
#include "flow/Robot_UiManager.h"
#include "game/BattleScene.h"
#include "game/GameFixture.h"
#include "host/core/Entity.h"
#include "host/core/Log.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "platform/adsim/AdSimService.h"

namespace gf::test {

// The ad facade's line when an interstitial is asked for and none has loaded: with the simulated
// network in manual mode nothing ever loads, so this is how these tests see each request.
inline constexpr const char* kNoInterstitial = "Not A single Interstitial Ad Loaded Yet!";

struct LevelOptions {
    int freeTiles = 3;
    int takenTiles = 0;  // tiles before the free ones, each holding a bare occupant
    int addhowmany = 0;
};

class FlowFixture : public GameFixture {
  protected:
    explicit FlowFixture(HostConfig config = gameHostConfig())
        : GameFixture(std::move(config)), log_(host().log()) {
        AdSimConfig ads;
        ads.mode = AdSimMode::Manual;
        installAdSimulator(host(), ads);
        // The facade of the run, as the first scene of a real run brings it; it survives loads.
        Entity& facade = host().createEntity("AdManager");
        facade.addComponent<AdManager>();
    }
    ~FlowFixture() override {
        if (!scratch_.empty()) {
            std::filesystem::remove(scratch_);
        }
    }

    // Writes the level scene, fills the scene table (0 the real menu, 1..14 this level) and
    // loads `index`. Runs no frame.
    bool loadLevel(const LevelOptions& options = {}, int index = 1) {
        writeLevel(options);
        return host().loadScene(index);
    }
    // The same table, starting in the real menu scene.
    bool loadMenu(const LevelOptions& options = {}) {
        writeLevel(options);
        return host().loadScene(0);
    }

    Robot_UiManager& ui() { return *Robot_UiManager::Instance; }
    Robot_BotsManager& bots() { return *Robot_BotsManager::instance; }
    bool shown(const std::string& name) {
        // find() only sees active entities; look at every one so a hidden one answers false.
        bool active = false;
        bool seen = false;
        host().forEachEntity([&](Entity& e) {
            if (!seen && e.name() == name) {
                seen = true;
                active = e.activeInHierarchy();
            }
        });
        EXPECT_TRUE(seen) << "no entity named " << name;
        return active;
    }
    // The text of the first label of that name, shown or not (a hidden label keeps its text).
    std::string label(const std::string& name) {
        Text* t = nullptr;
        host().forEachEntity([&](Entity& e) {
            if (t == nullptr && e.name() == name) {
                t = e.getComponent<Text>();
            }
        });
        return t != nullptr ? t->text() : "<no label " + name + ">";
    }
    void press(const std::string& name) {
        Button* b = component<Button>(name);
        ASSERT_NE(b, nullptr) << "no shown button " << name;
        ASSERT_TRUE(b->canPress()) << name;
        b->press();
    }
    int stored(const std::string& key) { return host().prefs().getInt(key, -12345); }
    bool storedKey(const std::string& key) { return host().prefs().hasKey(key); }
    int interstitialsAsked() {
        int n = 0;
        for (const auto& line : log_.lines()) {
            n += line.find(kNoInterstitial) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    int playerFighters() { return static_cast<int>(host().findAllWithTag("playerdino").size()); }

    LogCapture& log() { return log_; }

  private:
    void writeLevel(const LevelOptions& options) {
        BattleScene::Options battle;
        battle.addhowmany = options.addhowmany;
        battle.withUi = false;
        BattleScene scene(battle);
        for (int i = 0; i < options.takenTiles + options.freeTiles; ++i) {
            scene.tile("Tile" + std::to_string(i), Vec3(static_cast<float>(i) * 1.2f, 0.0f, 0.0f));
        }
        nlohmann::json level = scene.build();
        auto& entities = level["entities"];
        entities.push_back({{"id", 5000}, {"template", "templates/level_ui.json"}});
        entities.push_back({{"id", 5001}, {"name", "Occupant"}});
        for (auto& e : entities) {
            if (e.value("name", "") != "BoardSurface") {
                continue;
            }
            for (int i = 0; i < options.takenTiles; ++i) {
                e["children"][i]["components"][0]["have"] = 5001;
            }
        }
        scratch_ = std::filesystem::temp_directory_path() /
                   ("gearfuse_flow_" + std::to_string(::getpid()) + "_" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json");
        std::ofstream(scratch_) << level.dump(1);
        std::map<int, std::string> table{{0, "scenes/00_menu.json"}};
        for (int i = 1; i <= 14; ++i) {
            table[i] = scratch_.string();
        }
        host().setSceneTable(table);
    }

    LogCapture log_;
    std::filesystem::path scratch_;
};

}  // namespace gf::test
