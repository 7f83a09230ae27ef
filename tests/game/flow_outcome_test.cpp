// The win and lose sequences: panel after 0.6 s, the flat win reward, the interstitial 0.3 s
// later, and a scene load that ends a sequence before it gets there.
#include <string>

#include "flow/HandleManager.h"
#include "game/FlowFixture.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

class OutcomeTest : public FlowFixture {
  protected:
    void SetUp() override {
        host().prefs().setInt("Coin", 120);
        ASSERT_TRUE(loadLevel());
        frames(1);
    }
};

TEST_F(OutcomeTest, WinPaysExactly50WhateverTheMeterShows) {
    HandleManager meter;
    meter.enterZone("X5");
    ASSERT_EQ(ui().Multiply, 5);

    ui().startSequence(ui().won());
    const double started = host().time();
    while (!shown("WinPanel")) {
        ASSERT_LT(host().time() - started, 1.0);
        EXPECT_EQ(label("CoinText"), "120");
        EXPECT_EQ(stored("Coin"), 120);
        host().step(1.0f / 60.0f);
    }
    // From the panel's own frame on, label and store agree on the new purse.
    EXPECT_GE(host().time() - started, 0.6 - 1e-6);
    EXPECT_EQ(ui().coins, 170);
    EXPECT_EQ(label("CoinText"), "170");
    EXPECT_EQ(stored("Coin"), 170);
    EXPECT_EQ(ui().levelscore, 50);
    EXPECT_EQ(label("LevelScoreText"), "50");
    EXPECT_EQ(interstitialsAsked(), 0);
    seconds(0.3);
    EXPECT_EQ(interstitialsAsked(), 1);
    seconds(1.0);
    EXPECT_EQ(ui().coins, 170);
    EXPECT_EQ(interstitialsAsked(), 1);
}

TEST_F(OutcomeTest, LoseShowsThePanelThenAsksForAnInterstitial) {
    ui().startSequence(ui().Robotfail());
    seconds(0.55);
    EXPECT_FALSE(shown("LosePanel"));
    seconds(0.1);
    EXPECT_TRUE(shown("LosePanel"));
    EXPECT_FALSE(shown("WinPanel"));
    EXPECT_EQ(interstitialsAsked(), 0);
    seconds(0.3);
    EXPECT_EQ(interstitialsAsked(), 1);
    EXPECT_EQ(stored("Coin"), 120);
}

TEST_F(OutcomeTest, SceneLoadAfterThePanelEndsTheSequenceBeforeItsInterstitial) {
    for (const char* outcome : {"won", "Robotfail"}) {
        SCOPED_TRACE(outcome);
        const bool win = std::string(outcome) == "won";
        ui().startSequence(win ? ui().won() : ui().Robotfail());
        seconds(0.65);
        ASSERT_TRUE(shown(win ? "WinPanel" : "LosePanel"));
        seconds(0.1);
        press(win ? "NextLevelButton" : "LoseRestartButton");
        frames(1);
        EXPECT_FALSE(shown("WinPanel"));
        EXPECT_FALSE(shown("LosePanel"));
        seconds(1.0);
        EXPECT_EQ(interstitialsAsked(), 0);
        EXPECT_EQ(host().scheduler().runningCount(), 0u);
        // The win's pay-out was stored before the load and stays.
        EXPECT_EQ(stored("Coin"), 170);
        EXPECT_EQ(ui().coins, 170);
    }
}

}  // namespace
}  // namespace gf::test
