// The level search: every choice a player has on a level, played out. Purses from 0 to 1,000 in
// steps of 50 (the buy button spends what they hold), 0 to 3 free fighters, each granted fighter
// held back (which keeps the buy and free buttons hidden), every order of placing and merging
// with the buttons, and the merged army on seeded random tiles. Each distinct board is fought
// once; every winning board is fought again with one fighter more (where the buttons put it)
// and with each fighter a rung higher. The faults it counts:
// - monotonicity: a board wins and the same board with one fighter more, or one a rung higher,
//   loses (or earns fewer stars);
// - order: the same purse, free fighters and held-back fighters win in one order of placing and
//   merging and lose in another.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/levels/ArmyBattle.h"
#include "tools/levels/BoardPlans.h"
#include "tools/levels/LevelDesign.h"

namespace gf {

struct SearchOptions {
    int firstLevel = 1;
    int lastLevel = 14;
    int mostPurse = 1000;
    int purseStep = 50;
    int mostFree = 3;
    int placements = 50;  // seeded random placements per plan
    int mostOrders = 40;  // boards per plan from the orders of placing and merging (sampled)
    int workers = 1;      // processes that fight the battles
    // The CI sample: per level only the plans of the campaign's purse, of no coins and of one
    // granted fighter held back, the buttons' own order and one more; no random placement.
    bool sample = false;
    bool list = false;  // every plan's boards and outcomes to stderr, for a designer's look
};

// One plan: what the player spends and holds back. Many purses give the same plan.
struct SearchPlan {
    int toPlace = 0;  // granted, bought and free fighters placed
    int purse = 0;    // the smallest purse that gives it
    int free = 0;     // free fighters (a rewarded ad each)
    int held = 0;     // granted fighters held back
    int purses = 0;   // how many (purse, free) choices give it
    std::string how() const;
};

struct LevelReport {
    int level = 0;
    int campaignPurse = 0;  // what the sensible player reaches the level with
    int battles = 0;        // distinct boards fought
    double plays = 0;       // weighted by the choices that lead to each board
    double won = 0;
    double threeStars = 0;
    bool ordersComplete = true;
    int monotonicityFaults = 0;
    int starFaults = 0;
    int orderFaults = 0;              // plans that win in one order and lose in another
    std::vector<std::string> faults;  // the first few, spelled out
    int bestStars = 0;
    std::string threeStarPlan;  // the cheapest plan to three stars; empty when none
    int threeStarPurse = -1;
    std::string sensible;  // the buttons' order at the campaign's purse: outcome, stars, seconds
    bool sensibleWon = false;
    double sensibleSeconds = 0;
    int sensibleStars = 0;
    std::string deciding;     // plans that win only in some orders or placements: what decides
    bool noCoinsWon = false;  // the buttons' order with no coins, nothing held back
    int noCoinsStars = 0;
};

class LevelSearch {
  public:
    LevelSearch(std::string assetsDir, SearchOptions options);

    // False (and `error` says why) when a level's scene cannot be read.
    bool run(std::vector<LevelReport>& reports, std::string& error) const;
    static std::string table(const std::vector<LevelReport>& reports);
    static std::string faults(const std::vector<LevelReport>& reports);

    // The coins a purse buys fighters for at `price`, rising 100 a purchase.
    static int bought(int purse, int price);
    static int spent(int count, int price);
    // The stars of an outcome on `level` (its own marks, or the defaults).
    static int stars(const LevelDesign& level, const BattleOutcome& outcome);

  private:
    std::string assetsDir_;
    SearchOptions options_;

    std::vector<BattleOutcome> fightAll(const std::vector<const LevelDesign*>& levels,
                                        const std::vector<Army>& armies) const;
};

}  // namespace gf
