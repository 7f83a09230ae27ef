// A level as its scene file designs it: the board's tiles in child order, the fighters the player
// finds on them, the merge ladder, the granted fighters and the first price. Read from the scene
// JSON alone, so a search can plan boards without a running game.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gf {

class LevelDesign {
  public:
    struct Tile {
        float x = 0;
        float z = 0;
    };
    struct Placed {
        int rung = 0;  // merge-ladder index
        int tile = 0;  // index in child order
    };

    int level = 0;
    nlohmann::json scene;                // the scene file as read
    std::vector<Tile> tiles;             // child order: the order "first free tile" follows
    std::vector<std::string> ladder;     // the player templates, weakest first
    std::vector<std::string> kindNames;  // per rung: "Scout"
    std::vector<Placed> board;           // the scene's player fighters, in scene order
    int grantedRung = 0;                 // the kind the add, buy and free buttons give
    int granted = 0;                     // how many the add button places
    int price = 0;                       // the first purchase's price
    double twoStarMargin = 0;            // the level's star marks (0: the defaults)
    double threeStarMargin = 0;

    // The design of `NN_level.json` below `assetsDir`/scenes; none (and `error` says why) when
    // the file is missing or lacks the board, the battle manager or the level UI.
    static std::optional<LevelDesign> load(const std::string& assetsDir, int level,
                                           std::string& error);

    // "front left", "second middle", ... "back right" for a tile index.
    std::string tileName(int tile) const;

  private:
    static std::optional<LevelDesign> read(const std::string& assetsDir, int level,
                                           std::string& error);
};

}  // namespace gf
