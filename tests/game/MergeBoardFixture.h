// A small merge board for the board controller's tests: a camera looking down at one row of four
// tiles over a ground slab, the battle manager, and the controller on the board surface with
// the game's own ladder. Fighters come from the game's templates, so their real colliders and
// models take part; the pointer is driven through the input state, one frame per step.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "board/Robot_grid.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"
#include "host/scene/TemplateRef.h"

namespace gf::test {

inline const char* const kScout = "templates/scout_player.json";
inline const char* const kBrawler = "templates/brawler_player.json";
inline const char* const kTitan = "templates/titan_player.json";
inline const char* const kEnemyScout = "templates/scout_enemy.json";

class MergeBoardTest : public GameFixture {
  protected:
    static constexpr int kTiles = 4;
    static constexpr float kSpacing = 1.2f;

    // The whole row lies at z = 0, the camera has no yaw: every spot of the row is at the same
    // depth, so a pointer over a spot's raised point carries a lifted fighter exactly there.
    static Vec3 tileSpot(int i) { return Vec3((static_cast<float>(i) - 1.5f) * kSpacing, 0, 0); }

    // `extra` entities go into the scene as they are (walls, say).
    nlohmann::json sceneJson(const nlohmann::json& extra = nlohmann::json::array()) const {
        using json = nlohmann::json;
        json tiles = json::array();
        for (int i = 0; i < kTiles; ++i) {
            Vec3 p = tileSpot(i);
            tiles.push_back(
                {{"id", 10 + i},
                 {"name", "T" + std::to_string(i)},
                 {"tag", "grid"},
                 {"position", {p.x, p.y, p.z}},
                 {"components",
                  {{{"type", "Robot_grid"}},
                   {{"type", "BoxCollider"}, {"center", {0, -0.07, 0}}, {"size", {1.1, 0.1, 1.1}}},
                   {{"type", "MeshRenderer"},
                    {"shape", "box"},
                    {"material", "materials/planegrid.json"}}}}});
        }
        json entities = {{{"id", 1},
                          {"name", "Camera"},
                          {"position", {0, 8, -7}},
                          {"rotation", {50, 0, 0}},
                          {"components", {{{"type", "Camera"}}}}},
                         {{"id", 2},
                          {"name", "Ground"},
                          {"position", {0, -0.3, 0}},
                          {"components", {{{"type", "BoxCollider"}, {"size", {20, 0.1, 20}}}}}},
                         {{"id", 4},
                          {"name", "BattleManager"},
                          {"components",
                           {{{"type", "Robot_BotsManager"},
                             {"planegrid", "materials/planegrid.json"},
                             {"greengrid", "materials/greengrid.json"},
                             {"addthisdino", kScout},
                             {"addhowmany", 1}}}}},
                         {{"id", 3},
                          {"name", "BoardSurface"},
                          {"components",
                           {{{"type", "Robot_Merge"},
                             {"gridsurface", 3},
                             {"dinos", {kScout, kBrawler, kTitan}}}}},
                          {"children", tiles}}};
        for (const auto& e : extra) {
            entities.push_back(e);
        }
        return {{"entities", entities}};
    }

    void loadBoard(const nlohmann::json& extra = nlohmann::json::array()) {
        ASSERT_TRUE(loadSceneJson(sceneJson(extra)));
        merge = Robot_Merge::Instance.get();
        manager = Robot_BotsManager::instance.get();
        ASSERT_NE(merge, nullptr);
        ASSERT_NE(manager, nullptr);
        frames(1);
    }

    // The game's first level instead of the small board, its first `frameCount` frames run.
    void loadFirstLevel(int frameCount = 1) {
        ASSERT_TRUE(loadScene("scenes/01_level.json"));
        frames(frameCount);
        merge = Robot_Merge::Instance.get();
        manager = Robot_BotsManager::instance.get();
        ASSERT_NE(merge, nullptr);
        ASSERT_NE(manager, nullptr);
    }

    TemplateRef tpl(const std::string& path) {
        std::string error;
        TemplateRef t = host().loader().loadTemplate(path, error);
        EXPECT_NE(t, nullptr) << error;
        return t;
    }
    // A fighter from a template, put down over tile `i`; it settles onto the tile in the frame
    // this runs.
    Entity* spawn(const std::string& path, int i) {
        Ref<Entity> e =
            host().instantiate(*tpl(path), tileSpot(i) + Vec3(0, 0.25f, 0), Quat(1, 0, 0, 0));
        frames(1);
        return e.get();
    }

    Entity& tileEntity(int i) { return *find("T" + std::to_string(i)); }
    Robot_grid& tile(int i) { return *tileEntity(i).getComponent<Robot_grid>(); }

    Vec2 screenOf(Vec3 world) {
        Vec3 s = Camera::main(host())->worldToScreenPoint(world);
        return Vec2(s.x, s.y);
    }
    // The pointer over the point 0.55 above `spot`: where a fighter standing there is held.
    Vec2 heldOver(Vec3 spot) { return screenOf(spot + Vec3(0, 0.55f, 0)); }

    void pointer(PointerPhase phase, Vec2 at) {
        host().input().queuePointer(phase, at);
        frames(1);
    }
    void pressOn(const Entity& fighter) {
        pointer(PointerPhase::Down, heldOver(fighter.position()));
    }
    void dragOver(Vec3 spot) { pointer(PointerPhase::Move, heldOver(spot)); }
    void release() { pointer(PointerPhase::Up, host().input().pointerPosition()); }
    void dragAndDrop(const Entity& fighter, Vec3 spot) {
        pressOn(fighter);
        dragOver(spot);
        release();
    }

    std::size_t rosterCount(const Entity& e) const {
        std::size_t n = 0;
        for (const auto& r : manager->playerbots) {
            n += r.get() == &e ? 1 : 0;
        }
        return n;
    }

    Robot_Merge* merge = nullptr;
    Robot_BotsManager* manager = nullptr;
};

}  // namespace gf::test
