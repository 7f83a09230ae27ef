// The outcome decision: taken once per level at the first failed search (or when the last
// fighters of both sides fall together); a win needs player fighters left and no enemy, every
// other case is a loss, so a level always ends.
#include <gtest/gtest.h>

#include <string>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/audio/AudioSystem.h"
#include "host/render/ParticleSystem.h"
#include "host/ui/Image.h"

namespace gf::test {
namespace {

class Outcome : public GameFixture {
  protected:
    Robot_BotsManager& manager() { return *Robot_BotsManager::instance; }
    Robot_Bots* bots(const std::string& name) { return component<Robot_Bots>(name); }
    // Which panel the level UI shows once the outcome sequences had time to reach it.
    std::string shownPanel() {
        seconds(1.0);
        bool win = find("WinPanel") != nullptr;
        bool loss = find("LossPanel") != nullptr;
        return win && loss ? "both" : win ? "win" : loss ? "loss" : "none";
    }
};

TEST_F(Outcome, AnEmptyEnemyRosterAtTheAttackIsAWinDecidedOnce) {
    BattleScene scene;
    scene.fighter("P0", "playerdino", Vec3(0.0f));
    scene.fighter("P1", "playerdino", Vec3(2, 0, 0));
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    ASSERT_EQ(find("WinPanel"), nullptr);  // the level UI hid both panels

    manager().Robotattack();
    EXPECT_TRUE(manager().over);
    // A failed search leaves the animator as it was through the build phase.
    EXPECT_FALSE(bots("P0")->animator->enabled());
    EXPECT_EQ(shownPanel(), "win");

    // Later decisions change nothing, even with the rosters pointing the other way.
    manager().playerbots.clear();
    manager().enemybots.emplace_back(find("P0"));
    manager().Robotchecktodecide();
    EXPECT_EQ(shownPanel(), "win");
}

TEST_F(Outcome, AnEmptyPlayerRosterAtTheAttackIsALoss) {
    BattleScene scene;
    scene.fighter("E", "enemydino", Vec3(0.0f));
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotattack();
    EXPECT_TRUE(manager().over);
    EXPECT_EQ(shownPanel(), "loss");
}

TEST_F(Outcome, AFailedSearchWhileBothSidesStandLosesAndTheOthersFightOn) {
    BattleScene scene;
    scene.fighter("Lonely", "playerdino", Vec3(0.0f));
    scene.fighter("P", "playerdino", Vec3(0, 0, -200));
    scene.fighter("E", "enemydino", Vec3(0.5f, 0, -200));
    scene.fighter("Faraway", "enemydino", Vec3(0, 0, 100));
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotattack();  // "Lonely" searches first and finds nobody within reach
    EXPECT_TRUE(manager().over);
    EXPECT_EQ(shownPanel(), "loss");
    seconds(1.5);
    EXPECT_LT(find("E_meter")->getComponent<Image>()->fillAmount(), 1.0f);
    EXPECT_LT(find("P_meter")->getComponent<Image>()->fillAmount(), 1.0f);
}

TEST_F(Outcome, TheLastEnemyFallingWinsAtTheWinnersNextSearch) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f), 1.0f, 0.5f);
    scene.fighter("E", "enemydino", Vec3(0.5f, 0, 0), 0.2f, 5.0f);
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotattack();
    seconds(1.05);  // two hits, the second one kills
    EXPECT_TRUE(manager().enemybots.empty());
    EXPECT_EQ(find("E"), nullptr);
    EXPECT_FALSE(manager().over);  // nobody has searched yet
    seconds(0.5);                  // the winner's next wait ends on a missing target
    EXPECT_TRUE(manager().over);
    EXPECT_EQ(shownPanel(), "win");
}

nlohmann::json burstEntity() {
    return {{"id", 2000},
            {"name", "Burst"},
            {"components",
             {{{"type", "ParticleSystem"}, {"count", 20}, {"lifetime", 1.0}},
              {{"type", "Robot_Particaleffect"}}}}};
}

TEST_F(Outcome, AWinPlaysPopAndFiresTheBurst) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f));
    scene.extra(burstEntity());
    scene.extra({{"id", 2001},
                 {"name", "Sounds"},
                 {"components",
                  {{{"type", "Robot_AudioManager"},
                    {"sounds",
                     {{{"name", "pop"},
                       {"clip",
                        {{"name", "pop"},
                         {"kind", "tone"},
                         {"frequency", 600},
                         {"duration", 0.05}}}}}}}}}});
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    host().service<AudioSystem>()->takeEvents();
    manager().Robotattack();
    auto events = host().service<AudioSystem>()->takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].clip, "pop");
    EXPECT_EQ(events[0].event, "play");
    EXPECT_TRUE(find("Burst")->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(shownPanel(), "win");
}

TEST_F(Outcome, AWinWithoutASoundManagerStillFiresTheBurst) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f));
    scene.extra(burstEntity());
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotattack();
    EXPECT_TRUE(find("Burst")->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(shownPanel(), "win");
}

// Both ways of ending with empty rosters on both sides are losses.
TEST_F(Outcome, ADecisionFindingBothRostersEmptyIsALoss) {
    BattleScene scene;
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotchecktodecide();
    EXPECT_TRUE(manager().over);
    EXPECT_EQ(shownPanel(), "loss");
}

TEST_F(Outcome, TheLastFightersOfBothSidesFallingInTheSameFrameIsALoss) {
    BattleScene scene;
    // One hit each kills; equal power puts both hits into the same frame.
    scene.fighter("P", "playerdino", Vec3(0.0f), 0.1f, 0.5f);
    scene.fighter("E", "enemydino", Vec3(0.5f, 0, 0), 0.1f, 0.5f);
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotattack();
    seconds(0.6);
    EXPECT_TRUE(manager().playerbots.empty());
    EXPECT_TRUE(manager().enemybots.empty());
    EXPECT_EQ(find("P"), nullptr);
    EXPECT_EQ(find("E"), nullptr);
    EXPECT_TRUE(manager().over);
    EXPECT_EQ(shownPanel(), "loss");
}

}  // namespace
}  // namespace gf::test
