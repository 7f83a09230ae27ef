// The menu loader: the menu shows first, play shows the loading panel, and the stored level
// scene is loaded only once the loading panel has been up for 2.5 s.
#include <climits>
#include <optional>

#include "game/FlowFixture.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

class MenuTest : public FlowFixture {};

TEST_F(MenuTest, FirstRunPlaysLevelOneWithTenCoins) {
    ASSERT_TRUE(loadMenu());
    frames(1);
    EXPECT_TRUE(shown("MenuPanel"));
    EXPECT_FALSE(shown("LoadingPanel"));

    press("PlayButton");
    EXPECT_FALSE(shown("MenuPanel"));
    EXPECT_TRUE(shown("LoadingPanel"));
    seconds(2.6);

    EXPECT_EQ(host().activeSceneIndex(), 1);
    EXPECT_EQ(stored("level"), 1);
    EXPECT_EQ(label("CoinText"), "10");
    EXPECT_EQ(label("LevelNumText"), "Level 1");
    EXPECT_EQ(ui().coins, 10);
}

TEST_F(MenuTest, LevelIsNotLoadedBeforeTheLoadingPanelHasShownFor2_5s) {
    ASSERT_TRUE(loadMenu());
    frames(1);
    press("PlayButton");
    const double pressedAt = host().time();
    std::optional<double> loadedAfter;
    while (!loadedAfter && host().time() - pressedAt < 3.0) {
        host().step(1.0f / 60.0f);
        if (host().activeSceneIndex() != 0) {
            loadedAfter = host().time() - pressedAt;
        } else {
            EXPECT_TRUE(shown("LoadingPanel"));
        }
    }
    ASSERT_TRUE(loadedAfter.has_value());
    EXPECT_GE(*loadedAfter, 2.5 - 1e-6);
    EXPECT_LT(*loadedAfter, 2.5 + 1.0 / 60.0 + 1e-6);
}

// Values outside 1..14 (past the last level, or a damaged store) draw a level and store it.
TEST_F(MenuTest, StoredLevelOutsideTheLevelsIsRedrawnAndStored) {
    struct Case {
        int stored;
        int expected;  // 0: any level 1..14
    };
    const Case cases[] = {{7, 7},       {14, 14}, {15, 0}, {1000, 0},
                          {INT_MAX, 0}, {0, 0},   {-3, 0}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        host().prefs().setInt("level", c.stored);
        ASSERT_TRUE(loadMenu());
        frames(1);
        press("PlayButton");
        seconds(2.6);
        const int scene = host().activeSceneIndex();
        if (c.expected != 0) {
            EXPECT_EQ(scene, c.expected);
        } else {
            EXPECT_GE(scene, 1);
            EXPECT_LE(scene, 14);
        }
        EXPECT_EQ(stored("level"), scene);
    }
}

TEST_F(MenuTest, StoreChangedDuringTheWaitIsNotSeen) {
    host().prefs().setInt("level", 4);
    ASSERT_TRUE(loadMenu());
    frames(1);
    press("PlayButton");
    host().prefs().setInt("level", 9);
    seconds(2.6);
    EXPECT_EQ(host().activeSceneIndex(), 4);
    EXPECT_EQ(stored("level"), 4);
}

}  // namespace
}  // namespace gf::test
