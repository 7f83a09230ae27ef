// Progress a player can see: stars per level kept at their best, the level map with its replays
// and locks, the menu's status, and the lose panel's lesson. Taps go where the player taps.
#include <algorithm>
#include <cmath>
#include <limits>

#include "TestPaths.h"
#include "battle/CombatValue.h"
#include "flow/LevelProgress.h"
#include "flow/LoseTip.h"
#include "game/FlowFixture.h"
#include "host/input/Input.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/UiSystem.h"
#include "tools/levels/ArmyBattle.h"
#include "tools/levels/LevelDesign.h"

namespace gf::test {
namespace {

class ProgressTest : public FlowFixture {
  protected:
    // The centre of a shown button on the screen, as the UI lays it out this frame.
    std::optional<Vec2> whereIs(const std::string& name) {
        for (const UiElement& e : host().service<UiSystem>()->layout(host())) {
            if (e.entity->name() == name && e.entity->getComponent<Button>() != nullptr) {
                return e.rect.center();
            }
        }
        return std::nullopt;
    }
    // A player's tap: the pointer goes down and comes up on the button's place on the screen.
    void tap(const std::string& name) {
        const std::optional<Vec2> at = whereIs(name);
        ASSERT_TRUE(at.has_value()) << name << " is not on the screen";
        host().input().queuePointer(PointerPhase::Down, *at);
        frames(1);
        host().input().queuePointer(PointerPhase::Up, *at);
        frames(1);
    }
    // The battle manager's decision on a win, which no tap makes.
    void winNow() {
        ui().startSequence(ui().won());
        seconds(1.5);
    }
    void progress(int level, int levelnum) {
        host().prefs().setInt("level", level);
        host().prefs().setInt("levelnum", levelnum);
    }
};

TEST(Stars, BySurvivingShareOfTheArmyValue) {
    struct Case {
        double share;
        int stars;
    };
    const Case cases[] = {
        {0.0, 1},
        {0.01, 1},
        {0.2499, 1},
        {0.25, 2},
        {0.4999, 2},
        {0.5, 3},
        {1.0, 3},
        {1.7, 3},  // more than was sent cannot happen, but is no fewer stars
        {-0.3, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 3},
        {-std::numeric_limits<double>::infinity(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_EQ(LevelProgress::starsForShare(c.share), c.stars);
    }
}

// The best result survives the run and a worse replay; damaged entries read as no stars and
// leave every other key in the file alone.
TEST(Stars, BestIsKeptAcrossRunsAndDamagedEntriesReadAsNone) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("gearfuse_stars_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    Log log;
    {
        PreferenceStore prefs(log, file.string());
        EXPECT_TRUE(LevelProgress::recordStars(prefs, 3, 2));
        EXPECT_FALSE(LevelProgress::recordStars(prefs, 3, 1));  // a worse replay
        EXPECT_FALSE(LevelProgress::recordStars(prefs, 3, 2));
        EXPECT_FALSE(LevelProgress::recordStars(prefs, 15, 3));  // no such level
        EXPECT_FALSE(LevelProgress::recordStars(prefs, 4, 4));   // no such result
    }
    {
        PreferenceStore prefs(log, file.string());
        EXPECT_EQ(LevelProgress::bestStars(prefs, 3), 2);
        EXPECT_TRUE(LevelProgress::recordStars(prefs, 3, 3));
    }
    {
        std::ofstream(file) << R"({"Coin": 340, "level": 9, "levelnum": 9, "stars1": 3,
                                   "stars2": 77, "stars3": -1, "stars4": "three", "stars5": 2})";
    }
    PreferenceStore prefs(log, file.string());
    EXPECT_EQ(prefs.getInt("Coin", 0), 340);
    EXPECT_EQ(prefs.getInt("levelnum", 0), 9);
    struct Case {
        int level;
        int stars;
    };
    for (const Case c : {Case{1, 3}, Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{5, 2}, Case{6, 0}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelProgress::bestStars(prefs, c.level), c.stars);
    }
    EXPECT_EQ(LevelProgress::totalStars(prefs), 5);
    EXPECT_TRUE(LevelProgress::recordStars(prefs, 2, 1));  // a damaged entry is beaten by any win
    EXPECT_EQ(LevelProgress::bestStars(prefs, 2), 1);
    EXPECT_EQ(prefs.getInt("Coin", 0), 340);
    std::filesystem::remove(file);
    for (int n = 1; n < 4; ++n) {
        std::filesystem::remove(file.string() + ".damaged-" + std::to_string(n));
    }
}

TEST(LoseTipText, NamesTheGapAndTheMoveThatRaisesTheArmyMost) {
    EXPECT_EQ(LoseTip::gap(77.4, 51.6), "Enemy 77 : you 52");
    EXPECT_EQ(LoseTip::gap(std::numeric_limits<double>::quiet_NaN(), -2.0), "Enemy 0 : you 0");

    // Values per rung as the ladder has them: every rung is worth more than two of the one below.
    const std::vector<double> values{6, 15, 40, 100, 250, 600};
    const std::vector<std::string> names{"Scout",   "Brawler", "Striker",
                                         "Crusher", "Warden",  "Titan"};
    struct Case {
        const char* what;
        std::vector<int> kinds;
        int coins, price, freeTiles, granted, grantedKind;
        const char* move;
        bool strongestInFront = true;
    };
    const Case cases[] = {
        {"a pair of brawlers", {0, 1, 1}, 0, 50, 1, 0, 0, "Merge your two Brawlers"},
        {"three scouts", {0, 0, 0}, 0, 50, 1, 0, 1, "Merge two of your Scouts"},
        {"the larger of two merges", {0, 0, 2, 2}, 0, 50, 1, 0, 0, "Merge your two Strikers"},
        {"a granted brawler left over", {0, 2}, 0, 50, 1, 1, 1, "Add the Brawler you were given"},
        {"granted, but no tile free",
         {0, 2},
         0,
         50,
         0,
         1,
         1,
         "Win earlier levels again for coins, then buy more robots"},
        {"a purse for a purchase", {1, 2}, 60, 60, 2, 0, 1, "Buy a Brawler for 60 coins"},
        {"a purchase worth more than a small merge",
         {0, 0},
         90,
         40,
         1,
         0,
         0,
         "Buy a Scout for 40 coins"},
        {"a merge worth more than a purchase", {1, 1}, 90, 40, 1, 0, 0, "Merge your two Brawlers"},
        {"one coin short",
         {1, 2},
         59,
         60,
         2,
         0,
         1,
         "Win earlier levels again for coins, then buy more robots"},
        {"two titans have no rung above",
         {5, 5},
         0,
         50,
         1,
         0,
         0,
         "Win earlier levels again for coins, then buy more robots"},
        {"fighters of no kind",
         {-1, -1},
         0,
         50,
         1,
         0,
         -1,
         "Win earlier levels again for coins, then buy more robots"},
        {"the strongest behind the front row, nothing left to merge",
         {3, 1},
         0,
         50,
         1,
         0,
         1,
         "Put your Crusher in the front row",
         false},
        {"the strongest behind, before a purchase",
         {3, 1},
         60,
         50,
         1,
         0,
         1,
         "Put your Crusher in the front row",
         false},
        {"a merge still comes first", {3, 1, 1}, 0, 50, 1, 0, 1, "Merge your two Brawlers", false},
        {"a granted fighter still comes first",
         {3, 1},
         0,
         50,
         1,
         1,
         1,
         "Add the Brawler you were given",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoseTip::Board board;
        board.playerKinds = c.kinds;
        board.kindValues = values;
        board.kindNames = names;
        board.coins = c.coins;
        board.price = c.price;
        board.freeTiles = c.freeTiles;
        board.granted = c.granted;
        board.grantedKind = c.grantedKind;
        board.strongest = *std::max_element(c.kinds.begin(), c.kinds.end());
        board.strongestInFront = c.strongestInFront;
        EXPECT_EQ(LoseTip::move(board), c.move);
    }
}

// A replay of level 3 from a player at level 9: the win pays and keeps its stars, the panel
// leads back to the map, and the counters stay at 9.
TEST_F(ProgressTest, AReplayOfAWonLevelLeavesTheLevelReachedAlone) {
    progress(9, 9);
    host().prefs().setInt("Coin", 200);
    ASSERT_TRUE(loadMenu());
    frames(2);
    EXPECT_EQ(label("MenuLevelText"), "Level 9 of 14");
    tap("MapButton");
    ASSERT_TRUE(shown("MapPanel"));
    EXPECT_EQ(label("MapStars9"), "play");
    EXPECT_EQ(label("MapStars10"), "locked");
    tap("MapLevel3");
    seconds(2.6);
    ASSERT_EQ(host().activeSceneIndex(), 3);
    frames(2);
    tap("AttackButton");
    winNow();
    EXPECT_EQ(stored("Coin"), 250);
    EXPECT_EQ(LevelProgress::bestStars(host().prefs(), 3), 1);  // the fixture's empty army
    EXPECT_EQ(label("WinStarsText"), "\u2605\u2606\u2606");
    Button* next = component<Button>("NextLevelButton");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->label, "Level map");
    tap("NextLevelButton");
    frames(2);
    ASSERT_EQ(host().activeSceneIndex(), 0);
    EXPECT_TRUE(shown("MapPanel"));
    EXPECT_FALSE(shown("MenuPanel"));
    EXPECT_EQ(label("MapStars3"), "\u2605\u2606\u2606");
    EXPECT_EQ(stored("level"), 9);
    EXPECT_EQ(stored("levelnum"), 9);
    EXPECT_FALSE(storedKey(LevelProgress::kReplayKey));

    // The level reached plays as Play does: the stored level, and no replay.
    tap("MapLevel9");
    seconds(2.6);
    EXPECT_EQ(host().activeSceneIndex(), 9);
    frames(2);
    tap("AttackButton");
    winNow();
    next = component<Button>("NextLevelButton");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->label, "Next level");
    tap("NextLevelButton");
    EXPECT_EQ(stored("level"), 10);
    EXPECT_EQ(stored("levelnum"), 10);
}

TEST_F(ProgressTest, LockedLevelsDoNotOpenByATap) {
    progress(4, 4);
    ASSERT_TRUE(loadMenu());
    frames(2);
    tap("MapButton");
    for (const char* locked : {"MapLevel5", "MapLevel14", "MapEndless"}) {
        SCOPED_TRACE(locked);
        tap(locked);
        seconds(3.0);
        EXPECT_EQ(host().activeSceneIndex(), 0);
        EXPECT_TRUE(shown("MapPanel"));
        EXPECT_FALSE(shown("LoadingPanel"));
    }
    EXPECT_EQ(label("MapInfoText"), "Win level 14 to play on without end");
    tap("MapLevel6");
    EXPECT_EQ(label("MapInfoText"), "Win level 4 to open level 6");
    tap("MapBackButton");
    EXPECT_TRUE(shown("MenuPanel"));
    EXPECT_FALSE(shown("MapPanel"));
}

// Past the fourteenth level every level is won and the endless entry plays the stored level.
TEST_F(ProgressTest, TheEndlessEntryShowsTheNumberReachedAndPlaysTheStoredLevel) {
    progress(6, 23);
    LevelProgress::recordStars(host().prefs(), 14, 3);
    ASSERT_TRUE(loadMenu());
    frames(2);
    EXPECT_EQ(label("MenuLevelText"), "Endless: level 23");
    EXPECT_EQ(label("MenuStarsText"), "\u2605 3 of 42");
    tap("MapButton");
    EXPECT_EQ(label("MapEndlessText"), "level 23");
    EXPECT_EQ(label("MapStars14"), "\u2605\u2605\u2605");
    EXPECT_EQ(label("MapStars1"), "\u2606\u2606\u2606");
    tap("MapEndless");
    seconds(2.6);
    EXPECT_EQ(host().activeSceneIndex(), 6);
    EXPECT_EQ(stored("level"), 6);
}

TEST_F(ProgressTest, TheMenuShowsTheStrongestKindFielded) {
    struct Case {
        int stored;  // 0: none stored
        const char* line;
        const char* model;
    };
    const Case cases[] = {{0, "Your first robot: Scout", "Scout"},
                          {4, "Your strongest: Crusher", "Crusher"},
                          {99, "Your first robot: Scout", "Scout"}};  // damaged
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored != 0) {
            host().prefs().setInt(LevelProgress::kBestKindKey, c.stored);
        }
        ASSERT_TRUE(loadMenu());
        frames(2);
        EXPECT_EQ(label("MenuKindText"), c.line);
        EXPECT_TRUE(shown(c.model));
        EXPECT_EQ(c.model == std::string("Scout"), shown("Scout"));
    }
}

// Level 6 sent in with its granted brawlers unplaced is lost; the panel names the gap the attack
// began with and the move that was left.
TEST_F(ProgressTest, TheLosePanelNamesTheGapAtTheAttackAndTheMoveLeft) {
    ASSERT_TRUE(loadScene("scenes/06_level.json", 6));
    frames(2);
    const std::string gap =
        LoseTip::gap(CombatValue::army(bots().enemybots), CombatValue::army(bots().playerbots));
    tap("AttackButton");
    for (int i = 0; i < 60 * 120 && !shown("LosePanel"); ++i) {
        frames(1);
    }
    ASSERT_TRUE(shown("LosePanel"));
    EXPECT_EQ(label("LoseGapText"), gap);
    EXPECT_EQ(label("LoseTipText"), "Add the Brawler you were given");
    EXPECT_TRUE(whereIs("RetryButton").has_value());
    EXPECT_TRUE(whereIs("LoseRestartButton").has_value());
}

// Level 8 with a crusher, a striker and a brawler placed and nothing left to merge, add or buy,
// its crusher in the back row: lost, and the panel names the one decision left, where the
// crusher stood.
TEST_F(ProgressTest, TheLosePanelNamesTheFrontRowForAStrongestFighterLeftBehind) {
    std::string error;
    const auto level = LevelDesign::load(sourceDir() + "/assets", 8, error);
    ASSERT_TRUE(level) << error;
    const auto tileAt = [&](float x, float z) {
        for (std::size_t t = 0; t < level->tiles.size(); ++t) {
            if (level->tiles[t].x == x && level->tiles[t].z == z) {
                return static_cast<int>(t);
            }
        }
        ADD_FAILURE() << "no tile at " << x << ", " << z;
        return 0;
    };
    Army army;
    army.fighters = {{3, tileAt(0.0f, -4.2f)},   // Crusher, back middle
                     {2, tileAt(1.2f, -1.8f)},   // Striker, second row right
                     {1, tileAt(0.0f, -0.6f)}};  // Brawler, front middle
    ASSERT_TRUE(loadSceneJson(ArmyBattle::scene(*level, army), 8));
    frames(2);
    tap("AttackButton");
    for (int i = 0; i < 60 * 120 && !shown("LosePanel"); ++i) {
        frames(1);
    }
    ASSERT_TRUE(shown("LosePanel"));
    EXPECT_EQ(label("LoseTipText"), "Put your Crusher in the front row");
}

// A reset of progress forgets the stars and the robot fielded with the level, in the one save
// the reset makes, and keeps what is no progress.
TEST_F(ProgressTest, AResetForgetsTheStarsAndTheStrongestKind) {
    progress(9, 9);
    host().prefs().setInt("RemoveAds", 1);
    host().prefs().setInt(LevelProgress::kBestKindKey, 4);
    for (int level = 1; level <= 8; ++level) {
        LevelProgress::recordStars(host().prefs(), level, 2);
    }
    ASSERT_TRUE(loadMenu());
    frames(2);
    EXPECT_EQ(label("MenuStarsText"), "\u2605 16 of 42");
    tap("SettingsButton");
    tap("ResetButton");
    tap("ResetYes");
    frames(2);
    EXPECT_EQ(LevelProgress::totalStars(host().prefs()), 0);
    EXPECT_FALSE(storedKey(LevelProgress::kBestKindKey));
    EXPECT_EQ(stored("RemoveAds"), 1);
    EXPECT_EQ(label("MenuStarsText"), "\u2605 0 of 42");
    EXPECT_EQ(label("MenuKindText"), "Your first robot: Scout");
}

}  // namespace
}  // namespace gf::test
