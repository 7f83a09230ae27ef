// The campaign as the level verifier plays it: every level won by the sensible player from a
// first run's purse without ads, the margin falling level by level, and merging beating not
// merging wherever a merge was made. Then the ladder itself: one fighter of a kind beats two of
// the kind below, on either side. Every battle runs in simulated frames, never in wall time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "GameFixture.h"
#include "TestPaths.h"
#include "battle/Robot_BotsManager.h"
#include "battle/StarRule.h"
#include "flow/LevelProgress.h"
#include "flow/Robot_UiManager.h"
#include "tools/levels/LevelDesign.h"
#include "tools/levels/LevelVerifier.h"

namespace gf::test {
namespace {

class Campaign : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        plays_ = new std::vector<LevelPlay>(LevelVerifier(sourceDir() + "/assets").campaign());
    }
    static void TearDownTestSuite() {
        delete plays_;
        plays_ = nullptr;
    }
    static const LevelPlay& play(int level, Strategy strategy) {
        for (const LevelPlay& p : *plays_) {
            if (p.level == level && p.strategy == strategy) {
                return p;
            }
        }
        ADD_FAILURE() << "no play of level " << level;
        return plays_->front();
    }
    static std::vector<LevelPlay>* plays_;
};

std::vector<LevelPlay>* Campaign::plays_ = nullptr;

TEST_F(Campaign, TheSensiblePlayerWinsEveryLevelFromAFirstPurseWithTheMarginFalling) {
    ASSERT_EQ(plays_->size(), 3u * LevelVerifier::kLevels) << LevelVerifier::table(*plays_);
    EXPECT_EQ(play(1, Strategy::Sensible).purseBefore, 10);
    double lastMargin = 1e9;
    for (int level = 1; level <= LevelVerifier::kLevels; ++level) {
        const LevelPlay& p = play(level, Strategy::Sensible);
        SCOPED_TRACE("level " + std::to_string(level) + ": " + p.enemies);
        EXPECT_TRUE(p.won) << LevelVerifier::table(*plays_);
        EXPECT_GE(p.purseAfter, 50) << "a win pays 50";
        // The stars the game stored for the win are the ones the level's marks give its margin.
        std::string error;
        const auto design = LevelDesign::load(sourceDir() + "/assets", level, error);
        ASSERT_TRUE(design) << error;
        EXPECT_EQ(p.stars, StarRule::stars(p.won, p.playerValue, p.enemyValue,
                                           design->twoStarMargin, design->threeStarMargin));
        EXPECT_GT(p.margin(), 1.0);
        EXPECT_LT(p.margin(), lastMargin);
        lastMargin = p.margin();
        if (level > 1) {
            // The purse a player has on reaching the level: what the previous one left.
            EXPECT_EQ(p.purseBefore, play(level - 1, Strategy::Sensible).purseAfter);
        }
    }
}

TEST_F(Campaign, MergingBeatsNotMergingOnEveryLevel) {
    for (int level = 1; level <= LevelVerifier::kLevels; ++level) {
        const LevelPlay& merged = play(level, Strategy::MergeEverything);
        const LevelPlay& unmerged = play(level, Strategy::NeverMerge);
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_GT(merged.merges, 0) << "a level without a pair to merge";
        EXPECT_EQ(unmerged.merges, 0);
        EXPECT_TRUE(merged.won);
        if (unmerged.won) {
            // Both won: the merged army keeps more of its strength.
            EXPECT_GT(merged.valueLeft * merged.playerValue,
                      unmerged.valueLeft * unmerged.playerValue);
        }
        EXPECT_GT(merged.playerValue, unmerged.playerValue);
    }
    // Past the first levels, not merging loses.
    int lostUnmerged = 0;
    for (int level = 1; level <= LevelVerifier::kLevels; ++level) {
        lostUnmerged += play(level, Strategy::NeverMerge).won ? 0 : 1;
    }
    EXPECT_GE(lostUnmerged, LevelVerifier::kLevels / 2);
}

TEST_F(Campaign, TheTableInTheDocsIsTheVerifiersOwn) {
    std::ifstream in(sourceDir() + "/docs/LEVELS.md");
    std::stringstream doc;
    doc << in.rdbuf();
    EXPECT_NE(doc.str().find(LevelVerifier::table(*plays_)), std::string::npos)
        << "docs/LEVELS.md needs the table that verify_levels prints now:\n"
        << LevelVerifier::table(*plays_);
}

// A build without Detour (GEARFUSE_NAV_CROWD=OFF) lets every fighter walk straight, so the
// campaign must also be won with the fighters' avoidance off.
TEST(CampaignWithoutAvoidance, TheSensiblePlayerStillWinsEveryLevel) {
    namespace fs = std::filesystem;
    // Another checkout's test run may share the temporary folder: the copy is this run's own.
    const fs::path assets =
        fs::path(::testing::TempDir()) / ("assets-straight-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::copy(sourceDir() + "/assets", assets, fs::copy_options::recursive);
    int switchedOff = 0;
    for (const auto& file : fs::directory_iterator(assets / "templates")) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        const std::string on = "\"avoidance\": true";
        for (auto at = json.find(on); at != std::string::npos; at = json.find(on, at)) {
            json.replace(at, on.size(), "\"avoidance\": false");
            ++switchedOff;
        }
        std::ofstream(file.path()) << json;
    }
    ASSERT_GT(switchedOff, 0) << "no fighter template sets avoidance any more";
    for (const LevelPlay& p : LevelVerifier(assets.string()).campaign()) {
        if (p.strategy == Strategy::Sensible) {
            EXPECT_TRUE(p.won) << "level " << p.level << " (" << p.enemies
                               << ") is lost walking straight";
        }
    }
    fs::remove_all(assets);
}

// One fighter of a kind against two of the kind below, walking in from the same distance.
constexpr const char* kKinds[] = {"scout", "brawler", "striker", "crusher", "warden", "titan"};

class LadderDuel : public GameFixture, public ::testing::WithParamInterface<int> {
  protected:
    bool strongWins(bool strongIsPlayer) {
        BattleScene scene(BattleScene::Options{.addhowmany = 0});
        const std::string strongSide = strongIsPlayer ? "player" : "enemy";
        const std::string weakSide = strongIsPlayer ? "enemy" : "player";
        const auto kind = static_cast<std::size_t>(GetParam());
        scene.extra({{"id", 2000},
                     {"name", "Strong"},
                     {"template",
                      std::string("templates/") + kKinds[kind + 1] + "_" + strongSide + ".json"},
                     {"position", {0.0, 0.0, 0.0}}});
        for (int i = 0; i < 2; ++i) {
            scene.extra(
                {{"id", 2001 + i},
                 {"name", "Weak" + std::to_string(i)},
                 {"template", std::string("templates/") + kKinds[kind] + "_" + weakSide + ".json"},
                 {"position", {i == 0 ? -0.5 : 0.5, 0.0, 3.0}}});
        }
        EXPECT_TRUE(loadSceneJson(scene.build()));
        frames(1);
        Robot_BotsManager* manager = Robot_BotsManager::instance.get();
        manager->Robotattack();
        for (int i = 0; i < 60 * 120 && !manager->over; ++i) {
            frames(1);
        }
        EXPECT_TRUE(manager->over);
        const auto& strong = strongIsPlayer ? manager->playerbots : manager->enemybots;
        const auto& weak = strongIsPlayer ? manager->enemybots : manager->playerbots;
        return !strong.empty() && weak.empty();
    }
};

TEST_P(LadderDuel, OneOfAKindBeatsTwoOfTheKindBelow) {
    EXPECT_TRUE(strongWins(true)) << "as the player";
    EXPECT_TRUE(strongWins(false)) << "as the enemy";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LadderDuel, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kKinds[info.param + 1]) + "OverTwo" +
                                    kKinds[info.param];
                         });

}  // namespace
}  // namespace gf::test
