// The "New robot!" card on the real first level, played by pointer at a phone's size: the first
// merge into a kind shows it with the kind's name and value, a tap on it skips it without
// lifting what stands under it, a kind made before shows nothing, and the attack puts the card
// away so that it never stands over the battle.
#include <string>

#include "board/Robot_Merge.h"
#include "flow/LevelProgress.h"
#include "game/TapHarness.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

class NewRobotCard : public ::testing::Test {
  protected:
    NewRobotCard() : run_(Vec2(390, 844)) {
        run_.host().discoverScenes();
        EXPECT_TRUE(run_.host().loadScene(1));
        run_.settle();
    }

    void drag(const std::string& from, const std::string& onto, int ontoOccurrence = 0) {
        run_.drag(from, onto, ontoOccurrence);
    }
    bool cardShown() { return run_.shown("NewRobotCard"); }

    TapRun run_;
};

TEST_F(NewRobotCard, TheFirstMergeIntoAKindShowsItsNameAndValueOnce) {
    ASSERT_FALSE(cardShown());
    drag("PlayerScout2", "PlayerScout1");
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(run_.label("NewRobotTitle"), "New robot!");
    EXPECT_EQ(run_.label("NewRobotName"), "Brawler");
    EXPECT_EQ(run_.label("NewRobotValue"), "Value 5.88");  // the showcase's value of a brawler
    // Kept in the merge's own save with the hint's end.
    EXPECT_EQ(run_.stored(LevelProgress::kKindsMadeKey), 2);
    EXPECT_EQ(run_.stored("MergeHintDone"), 1);

    // A tap on the card skips it and lifts nothing under it.
    run_.tapButton("NewRobotCard");
    EXPECT_FALSE(cardShown());
    EXPECT_FALSE(Robot_Merge::Instance->presentlift);

    // Two more scouts make another brawler: a kind made before shows no card.
    run_.tapButton("AddButton");
    run_.tapButton("AddButton");
    ASSERT_GE(run_.playerFighters(), 4);
    drag("Scout", "Scout", 1);
    EXPECT_FALSE(cardShown());
    EXPECT_EQ(run_.stored(LevelProgress::kKindsMadeKey), 2);

    // Two brawlers make a striker: a card again, which goes by itself after its time.
    drag("Brawler", "PlayerBrawler");
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(run_.label("NewRobotName"), "Striker");
    EXPECT_EQ(run_.stored(LevelProgress::kKindsMadeKey), 2 | 4);
    run_.seconds(2.6);
    EXPECT_FALSE(cardShown());
}

TEST_F(NewRobotCard, TheAttackPutsTheCardAwayForTheBattle) {
    drag("PlayerScout2", "PlayerScout1");
    ASSERT_TRUE(cardShown());
    run_.tapButton("AttackButton");  // the card leaves the attack button free
    EXPECT_FALSE(cardShown());
    for (int i = 0; i < 60 && !run_.shown("WinPanel"); ++i) {
        run_.seconds(0.5);
        EXPECT_FALSE(cardShown());
    }
}

}  // namespace
}  // namespace gf::test
