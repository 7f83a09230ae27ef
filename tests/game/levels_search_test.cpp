// The level search: its plans of the build phase are the boards the game itself builds, its
// orders are every order on a small board, and on the shipped levels a sample of it finds no
// monotonicity fault (a board that wins, and with one fighter more or one a rung higher loses)
// and no star fault. Battles run in simulated frames, never in wall time.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tools/levels/ArmyBattle.h"
#include "tools/levels/BoardPlans.h"
#include "tools/levels/LevelSearch.h"
#include "tools/levels/LevelVerifier.h"

namespace gf::test {
namespace {

const std::string kAssets = sourceDir() + "/assets";

// Two processes: the CI machine's two cores.
TEST(LevelSearchSample, FindsNoMonotonicityOrStarFault) {
    SearchOptions options;
    options.sample = true;
    options.workers = 2;
    std::vector<LevelReport> reports;
    std::string error;
    ASSERT_TRUE(LevelSearch(kAssets, options).run(reports, error)) << error;
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(LevelVerifier::kLevels));
    for (const LevelReport& r : reports) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        EXPECT_GT(r.battles, 0);
        EXPECT_EQ(r.monotonicityFaults, 0) << LevelSearch::faults(reports);
        EXPECT_EQ(r.starFaults, 0) << LevelSearch::faults(reports);
        EXPECT_TRUE(r.sensibleWon) << "the buttons' order at the campaign's purse: " << r.sensible;
        EXPECT_TRUE(r.noCoinsWon) << "the buttons' order with no coins loses";
    }
}

// The search plans boards without the game: the sensible order's board, fought, must be the
// battle the game's own sensible play fights (same outcome, same length to the frame).
TEST(LevelSearchPlans, TheSensibleBoardIsTheOneTheGameBuilds) {
    const LevelVerifier verifier(kAssets);
    const ArmyBattle battle(kAssets);
    for (int level : {5, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::string error;
        const auto design = LevelDesign::load(kAssets, level, error);
        ASSERT_TRUE(design) << error;
        const int purse = 200;
        const LevelPlay played = verifier.play(level, Strategy::Sensible, purse);
        const int placed = design->granted + LevelSearch::bought(purse, design->price);
        EXPECT_EQ(played.bought, LevelSearch::bought(purse, design->price));
        const Army army = BoardPlans::sensible(*design, placed);
        const BattleOutcome fought = battle.fight(
            *design, army, ::testing::TempDir() + "levels_search_" + std::to_string(level));
        EXPECT_EQ(fought.won, played.won);
        EXPECT_NEAR(fought.player, played.playerValue, 1e-9);
        EXPECT_NEAR(fought.seconds, played.battleSeconds, 1e-6);
    }
}

// A board of three tiles with two scouts on it and one to place: every order, by hand.
TEST(LevelSearchPlans, MergeOrdersEndInEveryBoardTheButtonsAndDragsCanMake) {
    LevelDesign d;
    d.tiles = {{0, 0}, {1, 0}, {2, 0}};
    d.ladder = {"s", "b", "r"};
    d.kindNames = {"Scout", "Brawler", "Striker"};
    d.board = {{0, 0}, {0, 1}};
    d.grantedRung = 0;
    bool complete = false;
    std::set<std::string> ends;
    for (const Army& a : BoardPlans::mergeOrders(d, 1, 100, complete)) {
        ends.insert(a.key());
    }
    EXPECT_TRUE(complete);
    // Place first (tile 2), then merge any pair either way and keep the last scout; or merge
    // first (the brawler on tile 0 or 1), then place the scout on the first free tile.
    const std::set<std::string> expected = {
        "AcBb",  // 0 onto 1, scout on 2 stays
        "AcBa",  // 1 onto 0
        "AbBc",  // 0 onto 2: the scout on 1 stays
        "AbBa",  // 2 onto 0
        "AaBc",  // 1 onto 2
        "AaBb",  // 2 onto 1
        "BbAa",  // merged first onto tile 1, the new scout on tile 0
        "BaAb",  // merged first onto tile 0, the new scout on tile 1
    };
    EXPECT_EQ(ends, expected);
    // With a board of two tiles nothing can be placed before a merge.
    d.tiles.pop_back();
    ends.clear();
    for (const Army& a : BoardPlans::mergeOrders(d, 1, 100, complete)) {
        ends.insert(a.key());
    }
    EXPECT_EQ(ends, (std::set<std::string>{"BbAa", "BaAb"}));
    // A cap keeps a sample and says so.
    d.tiles.push_back({2, 0});
    EXPECT_EQ(BoardPlans::mergeOrders(d, 1, 3, complete).size(), 3u);
    EXPECT_FALSE(complete);
}

// The sensible player's last move, what the loss tip teaches: when no fighter of the strongest
// kind stands in the front row, the frontmost of them goes to the free front-row tile nearest it.
TEST(LevelSearchPlans, TheSensibleOrderPutsItsStrongestInTheFrontRow) {
    LevelDesign d;
    // Child order: the back row (z -1) left to right, then the front row (z 0).
    d.tiles = {{0, -1}, {1, -1}, {2, -1}, {0, 0}, {1, 0}, {2, 0}};
    d.ladder = {"s", "b", "r", "c"};
    d.kindNames = {"Scout", "Brawler", "Striker", "Crusher"};
    d.grantedRung = 0;
    struct Case {
        const char* what;
        std::vector<LevelDesign::Placed> board;
        std::string key;
    };
    const Case cases[] = {
        {"two scouts merged in the back row: the brawler goes straight forward",
         {{0, 1}, {0, 2}},
         "Be"},
        {"already in the front row: nothing moves", {{1, 3}, {0, 0}}, "BdAa"},
        {"the nearest free front tile, the left one on a tie", {{1, 1}, {0, 4}}, "BdAe"},
        {"a full front row: nothing moves", {{3, 1}, {0, 3}, {1, 4}, {2, 5}}, "DbAdBeCf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.board = c.board;
        EXPECT_EQ(BoardPlans::sensible(d, 0).key(), c.key);
    }
}

TEST(LevelSearchPlans, PursesBuyAtARisingPrice) {
    struct Case {
        int purse, price, bought;
    };
    for (const Case& c : {Case{0, 60, 0}, Case{59, 60, 0}, Case{60, 60, 1}, Case{219, 60, 1},
                          Case{220, 60, 2}, Case{919, 80, 3}, Case{920, 80, 4}, Case{1000, 0, 0}}) {
        EXPECT_EQ(LevelSearch::bought(c.purse, c.price), c.bought) << c.purse << " at " << c.price;
    }
}

}  // namespace
}  // namespace gf::test
