// The boards a player can bring to the attack on a level: every order of placing and merging
// with the buttons (a new fighter goes to the first free tile in child order, a merge leaves its
// fighter on the tile it was dropped on), and the merged army spread over random tiles (a player
// may drag any fighter to any free tile).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/levels/LevelDesign.h"

namespace gf {

// The player's fighters at the attack, in the order they were made (the roster's order).
struct Army {
    std::vector<LevelDesign::Placed> fighters;

    // Fighters and tiles in order: equal keys are the same battle.
    std::string key() const;
    bool tileFree(int tile) const;
    int firstFreeTile(int tiles) const;  // -1 when the board is full
    double strength(const std::vector<double>& rungValues) const;
};

class BoardPlans {
  public:
    // Every board the build phase can end with when `toPlace` fighters of the granted kind are
    // still to be placed: each step places one (while a tile is free) or merges any pair in
    // either direction, until nothing can be placed and no pair is left. At most `most` boards:
    // beyond that a seeded uniform sample of them (`complete` says whether all were kept).
    static std::vector<Army> mergeOrders(const LevelDesign& level, int toPlace, std::size_t most,
                                         bool& complete);
    // The sensible order: place while a tile is free (merging the weakest pair when the board is
    // full), then merge the weakest pair, the back one carried onto the front one, until none
    // is left; then, when no fighter of the strongest kind stands in the front row, the
    // frontmost of them is dragged to the free front-row tile nearest it.
    static Army sensible(const LevelDesign& level, int toPlace);
    // The same fighters, strongest first, on tiles drawn at random by `seed`.
    static Army scattered(const Army& army, int tiles, unsigned seed);
};

}  // namespace gf
