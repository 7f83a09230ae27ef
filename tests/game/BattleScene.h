// Small battle fixture scenes built as JSON: a board surface with tiles, bare fighters (collider,
// navigation agent, animator at child 0 / child 0, meter image), the battle manager, the board
// controller and a bare level UI whose panels and add button the tests watch.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"

namespace gf::test {

class BattleScene {
  public:
    using json = nlohmann::json;

    struct Options {
        int addhowmany = 1;
        bool withBoard = true;  // board controller holding the board surface
        bool withUi = true;
        bool avoidance = false;   // the fighters' navigation agents walk round each other
        float separation = 0.0f;  // and space themselves (the shipped kinds' 0.75)
    };

    explicit BattleScene(Options options) : options_(options) {
        manager_ = {{"type", "Robot_BotsManager"},
                    {"planegrid", "materials/planegrid.json"},
                    {"greengrid", "materials/greengrid.json"},
                    {"addthisdino", "templates/scout_player.json"},
                    {"addhowmany", options.addhowmany},
                    {"PlayerColor", {0.0, 0.0, 1.0, 1.0}},
                    {"BotColor", {1.0, 0.0, 0.0, 1.0}}};
        surfaceId_ = take();
    }
    BattleScene() : BattleScene(Options{}) {}

    // The manager component's JSON, for tests that change a field before building.
    json& manager() { return manager_; }

    // A tile under the board surface, in call order (child order).
    int tile(const std::string& name, Vec3 position, const json& gridFields = json::object()) {
        int id = take();
        json grid = {{"type", "Robot_grid"}};
        grid.update(gridFields);
        tiles_.push_back(
            {{"id", id},
             {"name", name},
             {"tag", "grid"},
             {"position", {position.x, position.y, position.z}},
             {"components",
              {grid,
               {{"type", "BoxCollider"}, {"center", {0.0, -0.07, 0.0}}, {"size", {1.1, 0.1, 1.1}}},
               {{"type", "MeshRenderer"},
                {"shape", "box"},
                {"size", {1.1, 0.04, 1.1}},
                {"material", "materials/planegrid.json"}}}}});
        return id;
    }

    // A fighter standing at `position` (the scene's own order is the roster order).
    int fighter(const std::string& name, const std::string& tag, Vec3 position, float fill = 1.0f,
                float power = 1.0f) {
        int id = take();
        int model = take();
        int rig = take();
        int canvas = take();
        int meter = take();
        json modelJson = {
            {"id", model},
            {"name", name + "_model"},
            {"children",
             {{{"id", rig}, {"name", name + "_rig"}, {"components", {{{"type", "Animator"}}}}}}}};
        json canvasJson = {{"id", canvas},
                           {"name", name + "_canvas"},
                           {"components", {{{"type", "Canvas"}, {"renderMode", 1}}}},
                           {"children",
                            {{{"id", meter},
                              {"name", name + "_meter"},
                              {"components", {{{"type", "Image"}, {"fillAmount", fill}}}}}}}};
        roots_.push_back(
            {{"id", id},
             {"name", name},
             {"tag", tag},
             {"position", {position.x, position.y, position.z}},
             {"components",
              {{{"type", "Robot_Bots"},
                {"power", power},
                {"meter", meter},
                {"canvasformeter", canvas}},
               {{"type", "BoxCollider"}, {"center", {0.0, 0.45, 0.0}}, {"size", {0.8, 1.0, 0.8}}},
               {{"type", "NavMeshAgent"},
                {"avoidance", options_.avoidance},
                {"separation", options_.separation}}}},
             {"children", {modelJson, canvasJson}}});
        return id;
    }

    // Any other root entity (ids from 2000 up are free).
    void extra(json entity) { roots_.push_back(std::move(entity)); }

    json build() const {
        json entities = json::array();
        // The manager and the UI first: their creation hooks fill the slots either way, but this is
        // the order a level scene lists them in.
        entities.push_back({{"id", 1000}, {"name", "BattleManager"}, {"components", {manager_}}});
        if (options_.withUi) {
            entities.push_back({{"id", 1001}, {"name", "WinPanel"}, {"active", true}});
            entities.push_back({{"id", 1002}, {"name", "LossPanel"}, {"active", true}});
            entities.push_back({{"id", 1003}, {"name", "AddButton"}, {"active", true}});
            entities.push_back({{"id", 1004},
                                {"name", "LevelUI"},
                                {"components",
                                 {{{"type", "Robot_UiManager"},
                                   {"winpanle", 1001},
                                   {"losspanle", 1002},
                                   {"dinobutton", 1003}}}}});
        }
        entities.push_back({{"id", surfaceId_},
                            {"name", "BoardSurface"},
                            {"children", tiles_.empty() ? json::array() : tiles_}});
        if (options_.withBoard) {
            entities.push_back({{"id", 1005},
                                {"name", "MergeBoard"},
                                {"components",
                                 {{{"type", "Robot_Merge"},
                                   {"gridsurface", surfaceId_},
                                   {"dinos", json::array()}}}}});
        }
        for (const auto& r : roots_) {
            entities.push_back(r);
        }
        return {{"entities", entities}};
    }

  private:
    int take() { return nextId_++; }

    Options options_;
    json manager_;
    int surfaceId_ = 0;
    int nextId_ = 1;
    json tiles_ = json::array();
    std::vector<json> roots_;
};

}  // namespace gf::test
