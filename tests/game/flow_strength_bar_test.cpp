// The strength bar of the build phase: the player's share of the armies' combat values, the word
// on whether the board is ready, following adds and merges; in the battle both sides' counts and a
// share that eases down as the player's fighters fall.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "battle/CombatValue.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "flow/Robot_StrengthBar.h"
#include "flow/Robot_UiManager.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace gf::test {
namespace {

class StrengthBar : public GameFixture {
  protected:
    void SetUp() override { start("scenes/01_level.json"); }
    void start(const std::string& scene) {
        ASSERT_TRUE(loadScene(scene));
        frames(2);
        manager = Robot_BotsManager::instance.get();
        ui = Robot_UiManager::Instance.get();
        bar = component<Robot_StrengthBar>("StrengthBar");
        ASSERT_TRUE(manager != nullptr && ui != nullptr && bar != nullptr);
    }
    double expectedShare() const {
        return CombatValue::playerShare(CombatValue::army(manager->playerbots),
                                        CombatValue::army(manager->enemybots));
    }
    float shown() const { return bar->playerFill->fillAmount(); }
    std::string word() const { return bar->label->text(); }

    Robot_BotsManager* manager = nullptr;
    Robot_UiManager* ui = nullptr;
    Robot_StrengthBar* bar = nullptr;
};

TEST_F(StrengthBar, ShowsThePlayersShareAndFollowsTheBoard) {
    EXPECT_NEAR(shown(), expectedShare(), 1e-5);
    const float before = shown();
    ui->Robotaddadino();
    frames(2);
    EXPECT_GT(shown(), before);
    EXPECT_NEAR(shown(), expectedShare(), 1e-5);
}

TEST_F(StrengthBar, SaysWhetherTheBoardIsReady) {
    // The first level's own fighters outweigh its three scouts; on a player's first level the
    // bar asks for a merge while two of them could, later it says the board is ready.
    EXPECT_GE(shown(), bar->readyShare);
    EXPECT_EQ(word(), bar->mergeText);
    host().prefs().setInt("levelnum", 2);
    start("scenes/01_level.json");
    EXPECT_EQ(word(), bar->readyText);
    // The second level starts too weak; its granted fighters make the fight close, and one
    // fighter bought makes the board ready.
    start("scenes/02_level.json");
    ui->coins = 100;
    EXPECT_EQ(word(), bar->weakText);
    for (int i = 0; i < 2; ++i) {
        ui->Robotaddadino();
        frames(2);
    }
    EXPECT_EQ(word(), bar->closeText);  // 15.0 against 13.2
    ui->RobotBuyMonster();
    frames(2);
    EXPECT_GE(shown(), bar->readyShare);
    EXPECT_EQ(word(), bar->readyText);
}

// On the first level the word follows the board: once no two fighters of a kind are left (the
// scouts merged into a brawler, the brawlers into a striker) it says the board is ready.
TEST_F(StrengthBar, OnTheFirstLevelAsksForAMergeUntilNoneIsLeft) {
    auto merges = [this] {
        for (std::size_t i = 0; i < manager->playerbots.size(); ++i) {
            for (std::size_t j = i + 1; j < manager->playerbots.size(); ++j) {
                Entity* a = manager->playerbots[i].get();
                Entity* b = manager->playerbots[j].get();
                if (a != nullptr && b != nullptr &&
                    Robot_Merge::modelName(*a) == Robot_Merge::modelName(*b)) {
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(merges());
    EXPECT_EQ(word(), bar->mergeText);
    // Two scouts and a brawler: with one scout taken off the board no pair is left.
    int scouts = 0;
    for (const auto& ref : std::vector<Ref<Entity>>(manager->playerbots)) {
        if (Entity* e = ref.get(); e != nullptr && e->name().find("Scout") != std::string::npos) {
            if (++scouts == 1) {
                host().destroy(*e);
            }
        }
    }
    frames(2);
    ASSERT_FALSE(merges());
    EXPECT_EQ(word(), shown() >= bar->readyShare ? bar->readyText : bar->closeText);
}

TEST_F(StrengthBar, FollowsTheBattleWithBothSidesCounts) {
    ui->Robotattack();
    frames(1);
    ASSERT_TRUE(find("StrengthBar")->activeInHierarchy());
    EXPECT_EQ(word(), "You 3  vs  3 Enemy");
    // A fallen player fighter: the count drops at once, the bar eases to the new share.
    Entity* fallen = manager->playerbots.front().get();
    Robot_BotsManager::removeFrom(manager->playerbots, *fallen);
    host().destroy(*fallen);
    frames(1);
    EXPECT_EQ(word(), "You 2  vs  3 Enemy");
    const float target = static_cast<float>(expectedShare());
    const float first = shown();
    EXPECT_GT(first, target + 1e-3f);
    seconds(1.5);  // before the armies meet
    EXPECT_NEAR(shown(), static_cast<float>(expectedShare()), 5e-3f);
}

}  // namespace
}  // namespace gf::test
