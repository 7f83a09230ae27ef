// The first level that asks for a decision, played by taps at a phone's size. Its granted
// striker merged onto the board's striker makes a crusher behind the brawler; sent in like that
// it loses, and the lose panel names the decision. (The sensible player of the level verifier
// carries the crusher to the front row and wins: levels_campaign_test.) Battles run in simulated
// frames, never in wall time.
#include <string>

#include "game/TapHarness.h"

namespace gf::test {
namespace {

constexpr int kDecisionLevel = 5;

class DecisionLevel : public ::testing::Test {
  protected:
    DecisionLevel() : run_(Vec2(390, 844)) {
        run_.host().discoverScenes();
        run_.host().prefs().setInt("Coin", 0);  // nothing to buy: the decision alone
        EXPECT_TRUE(run_.host().loadScene(kDecisionLevel));
        run_.settle();
    }

    // Adds the granted striker and merges it onto the board's: one crusher where that one stood.
    void mergeEverything() {
        run_.tapButton("AddButton");
        run_.drag("Striker", "PlayerStriker");
        ASSERT_NE(run_.find("Crusher"), nullptr) << "the two strikers did not merge";
        if (run_.shown("NewRobotCard")) {
            run_.tapButton("NewRobotCard");  // the first crusher's card, over the board
        }
    }

    // Attack, then frames until a panel comes; the name of the one that came.
    std::string attack() {
        run_.tapButton("AttackButton");
        for (int i = 0; i < 60 * 120 && !run_.shown("WinPanel") && !run_.shown("LosePanel"); ++i) {
            run_.frames(1);
        }
        return run_.shown("WinPanel") ? "WinPanel" : run_.shown("LosePanel") ? "LosePanel" : "";
    }

    TapRun run_;
};

TEST_F(DecisionLevel, MergedWhereTheButtonsPutItItLosesAndTheTipNamesTheFrontRow) {
    mergeEverything();
    const Entity* crusher = run_.find("Crusher");
    const Entity* brawler = run_.find("PlayerBrawler");
    ASSERT_TRUE(crusher != nullptr && brawler != nullptr);
    ASSERT_LT(crusher->position().z, brawler->position().z) << "the crusher formed in front";
    ASSERT_EQ(attack(), "LosePanel");
    EXPECT_EQ(run_.label("LoseTipText"), "Put your Crusher in the front row");
}

}  // namespace
}  // namespace gf::test
