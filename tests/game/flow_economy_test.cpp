// The level UI's economy: purse and counters from the store, the build-phase button rules, the
// purchase, the attack command, restart and retry, and next level.
#include <climits>
#include <string>

#include "flow/EndlessDraw.h"
#include "game/FlowFixture.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

// These tests drive the real level UI of a loaded scene through its own methods and then read back
// three things that must agree: the manager's fields, the labels on screen and the preference
// store. The store carries state from one scene load to the next, so tests seed it before loading,
// while values that must not come from it are set on the manager after the first frame. Table
// cases reuse one fixture, which is why each loop resets the keys it depends on before loading
// again.
class EconomyTest : public FlowFixture {
  protected:
    // A level with its first frame run and the given purse and price.
    void startLevel(int coins, int price, const LevelOptions& options = {}) {
        ASSERT_TRUE(loadLevel(options));
        // The first frame fills the purse from the store, so the assignments below have to come
        // after it or they would be overwritten.
        frames(1);
        ui().coins = coins;
        ui().Total = price;
    }
};

TEST_F(EconomyTest, StartOfPlayReadsTheStoreAndHidesThePanels) {
    host().prefs().setInt("Coin", 345);
    host().prefs().setInt("level", 6);
    host().prefs().setInt("levelnum", 20);
    ASSERT_TRUE(loadLevel({}, 6));
    frames(1);
    EXPECT_EQ(ui().coins, 345);
    EXPECT_EQ(ui().level, 6);
    EXPECT_EQ(label("CoinText"), "345");
    EXPECT_EQ(label("LevelNumText"), "Level 20");
    EXPECT_FALSE(shown("WinPanel"));
    EXPECT_FALSE(shown("LosePanel"));
}

// Grants take precedence over the purse: while any remain, only the add button shows, whether the
// player has 0 coins or 500. Without grants, the price splits buy from reward, and 10 coins at a
// price of 10 already count as enough.
TEST_F(EconomyTest, ButtonRules) {
    struct Case {
        const char* what;
        int coins;
        int addhowmany;
        bool buy, reward, add;
    };
    // The scene's price is 10.
    const Case cases[] = {
        {"below the price", 9, 0, false, true, false},
        {"at the price", 10, 0, true, false, false},
        {"above the price", 500, 0, true, false, false},
        {"granted fighters left, short", 0, 2, false, false, true},
        {"granted fighters left, rich", 500, 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host().prefs().setInt("Coin", c.coins);
        ASSERT_TRUE(loadLevel({.addhowmany = c.addhowmany}));
        frames(2);
        EXPECT_EQ(shown("BuyButton"), c.buy);
        EXPECT_EQ(shown("RewardBuyButton"), c.reward);
        EXPECT_EQ(shown("AddButton"), c.add);
        EXPECT_TRUE(shown("AttackButton"));
    }
}

TEST_F(EconomyTest, PurchaseTakesThePriceOnlyWhenAFighterIsPlaced) {
    struct Case {
        const char* what;
        int coins;
        int freeTiles;
        int coinsAfter;
        bool bought;
    };
    const Case cases[] = {
        {"price + 1", 11, 3, 1, true},
        {"exactly the price", 10, 3, 0, true},
        {"one short", 9, 3, 9, false},
        {"no free tile", 500, 0, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case that bought something has stored its purse. Removing the key lets the
        // refused cases prove that a failed purchase writes nothing at all.
        host().prefs().deleteKey("Coin");
        startLevel(c.coins, 10, {.freeTiles = c.freeTiles, .takenTiles = 2});
        frames(1);
        const int before = playerFighters();
        ui().RobotBuyMonster();
        EXPECT_EQ(ui().coins, c.coinsAfter);
        if (c.bought) {
            EXPECT_EQ(label("CoinText"), std::to_string(c.coinsAfter));
            EXPECT_EQ(stored("Coin"), c.coinsAfter);
            // The price was 10 and each purchase adds 100.
            EXPECT_EQ(ui().Total, 110);
            EXPECT_EQ(label("PriceText"), "110");
        } else {
            EXPECT_FALSE(storedKey("Coin"));
            EXPECT_EQ(ui().Total, 10);
            EXPECT_EQ(label("PriceText"), "10");
        }
        frames(1);
        EXPECT_EQ(playerFighters(), before + (c.bought ? 1 : 0));
    }
}

TEST_F(EconomyTest, PriceRisesBy100PerPurchase) {
    startLevel(1000, 10, {.freeTiles = 4});
    for (int i = 0; i < 3; ++i) {
        ui().RobotBuyMonster();
        frames(1);
    }
    // The three purchases cost 10, 110 and 210, together 330, which leaves 670 and a price of 310
    // for a fourth.
    EXPECT_EQ(ui().coins, 1000 - 10 - 110 - 210);
    EXPECT_EQ(stored("Coin"), 670);
    EXPECT_EQ(label("PriceText"), "310");
}

TEST_F(EconomyTest, ShortPurseHidesTheBuyButtonUntilTheNextFrame) {
    startLevel(10, 10);
    frames(1);
    ui().coins = 9;
    // The refused purchase hides the button at once, without a frame in between. The per-frame
    // rule then shows it again as soon as the purse covers the price.
    ui().RobotBuyMonster();
    EXPECT_FALSE(shown("BuyButton"));
    ui().coins = 10;
    frames(1);
    EXPECT_TRUE(shown("BuyButton"));
}

TEST_F(EconomyTest, AttackHidesTheBoardAndKeepsTheBuyButtonsHiddenThroughTheBattle) {
    startLevel(50, 10, {.addhowmany = 0});
    frames(1);
    ASSERT_TRUE(shown("BuyButton"));
    press("AttackButton");
    EXPECT_FALSE(shown("AttackButton"));
    EXPECT_FALSE(shown("BoardSurface"));
    // In the build phase 50 coins would show the buy button and 0 the reward button, so both
    // purses are needed to prove that neither returns.
    for (int coins : {50, 0}) {
        ui().coins = coins;
        frames(3);
        EXPECT_FALSE(shown("BuyButton"));
        EXPECT_FALSE(shown("RewardBuyButton"));
    }
}

TEST_F(EconomyTest, CountersSaturateInsteadOfWrapping) {
    // Buying with a purse at the top and a price near the top.
    startLevel(INT_MAX, INT_MAX - 50, {.freeTiles = 3});
    // INT_MAX - (INT_MAX - 50) leaves 50 coins, while raising the price by 100 would pass INT_MAX
    // by 50 and has to stop there.
    ui().RobotBuyMonster();
    EXPECT_EQ(ui().coins, 50);
    EXPECT_EQ(ui().Total, INT_MAX);
    EXPECT_EQ(label("PriceText"), std::to_string(INT_MAX));

    // A negative price from the scene cannot push the purse past the top either.
    ui().coins = INT_MAX - 5;
    // Subtracting -100 adds 100 to a purse only 5 below the top.
    ui().Total = -100;
    ui().RobotBuyMonster();
    EXPECT_EQ(ui().coins, INT_MAX);
    EXPECT_EQ(stored("Coin"), INT_MAX);

    // A win on a full purse.
    ui().coins = INT_MAX - 10;
    // The reward of 50 would overflow both values: the purse has room for 10 more and the score
    // for none.
    ui().levelscore = INT_MAX;
    ui().startSequence(ui().won());
    seconds(1.0);
    EXPECT_EQ(ui().coins, INT_MAX);
    EXPECT_EQ(stored("Coin"), INT_MAX);
    EXPECT_EQ(ui().levelscore, INT_MAX);
}

TEST_F(EconomyTest, NextLevel) {
    struct Case {
        const char* what;
        int level, levelnum;  // stored before the level scene starts; 0: absent
        int expectedLevel;    // 0: any level 1..14
        int expectedLevelnum;
    };
    // Absent keys count as level 1, so a new player moves on to 2. A stored level of 14, or one
    // outside 1..14, leads to a drawn level, while levelnum keeps counting by one and stops at
    // INT_MAX.
    const Case cases[] = {
        {"new player", 0, 0, 2, 2},
        {"middle", 7, 30, 8, 31},
        {"after the last level", 14, 14, 0, 15},
        {"damaged store below the levels", -7, 3, 0, 4},
        {"counters at the top", INT_MAX, INT_MAX, 0, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host().prefs().deleteKey("level");
        host().prefs().deleteKey("levelnum");
        if (c.level != 0) {
            host().prefs().setInt("level", c.level);
            host().prefs().setInt("levelnum", c.levelnum);
        }
        ASSERT_TRUE(loadLevel());
        frames(1);
        ui().Robotnextlevel();
        frames(1);
        const int scene = host().activeSceneIndex();
        if (c.expectedLevel != 0) {
            EXPECT_EQ(scene, c.expectedLevel);
        } else {
            EXPECT_GE(scene, 1);
            EXPECT_LE(scene, 14);
        }
        // For a drawn level the exact number is not fixed here, but the scene loaded and the level
        // stored must be the same one.
        EXPECT_EQ(stored("level"), scene);
        EXPECT_EQ(stored("levelnum"), c.expectedLevelnum);
        frames(1);
        EXPECT_EQ(label("LevelNumText"), "Level " + std::to_string(c.expectedLevelnum));
    }
}

TEST_F(EconomyTest, NextLevelFrom14DrawsEveryLevelAndOnlyLevels) {
    // Slot 0 stays unused so that level numbers index directly. The range assertions in the loop
    // must come before the write, since they keep the index inside the array.
    bool seen[15] = {};
    // One install per seed: each draws the level after the fourteenth from its own seed, stores
    // it with the counters and loads it.
    for (int seed = 0; seed < 80; ++seed) {
        host().prefs().setInt(EndlessDraw::kSeedKey, seed);
        host().prefs().setInt("level", 14);
        host().prefs().setInt("levelnum", 14);
        ASSERT_TRUE(loadLevel({}, 14));
        frames(1);
        ui().Robotnextlevel();
        frames(1);
        const int drawn = stored("level");
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 14);
        // The draw depends only on its arguments, so repeating it with the same seed must give the
        // level the UI chose.
        EXPECT_EQ(drawn, EndlessDraw::draw(static_cast<std::uint32_t>(seed), 15));
        EXPECT_EQ(host().activeSceneIndex(), drawn);
        EXPECT_EQ(stored("levelnum"), 15);
        seen[drawn] = true;
    }
    for (int level = 1; level <= 14; ++level) {
        EXPECT_TRUE(seen[level]) << level;
    }
}

// Restart reloads at once; retry asks for an interstitial first and reloads 0.5 s after the press.
TEST_F(EconomyTest, RestartAndRetryAfterAPurchaseKeepTheCoinsSpentAndResetThePrice) {
    for (const char* button : {"restart", "retry"}) {
        SCOPED_TRACE(button);
        host().prefs().setInt("Coin", 11);
        ASSERT_TRUE(loadLevel());
        frames(1);
        ui().RobotBuyMonster();
        ASSERT_EQ(ui().Total, 110);
        const int asked = interstitialsAsked();
        // Kept only to compare identity: the reload replaces the manager, so this pointer must not
        // be dereferenced afterwards.
        Robot_UiManager* before = &ui();
        if (std::string(button) == "restart") {
            ui().Robotrestartlevel();
            frames(1);
        } else {
            ui().Robotrestartbutton();
            // Checking at 0.3 s and again after 0.55 s brackets the 0.5 s delay from both sides.
            seconds(0.3);
            EXPECT_EQ(interstitialsAsked(), asked + 1);
            EXPECT_EQ(Robot_UiManager::Instance.get(), before) << "reloaded before 0.5 s";
            seconds(0.25);
        }
        frames(1);
        EXPECT_NE(Robot_UiManager::Instance.get(), before);
        EXPECT_EQ(host().activeSceneIndex(), 1);
        // The price comes back from the scene as 10, but the purse comes from the store, where the
        // purchase already left 11 - 10 = 1.
        EXPECT_EQ(ui().Total, 10);
        EXPECT_EQ(ui().coins, 1);
        EXPECT_EQ(label("CoinText"), "1");
        EXPECT_EQ(label("PriceText"), "10");
        EXPECT_EQ(stored("Coin"), 1);
    }
}

}  // namespace
}  // namespace gf::test
