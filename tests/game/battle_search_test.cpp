// Target search: the nearest opponent strictly closer than 100 units, ties to the earlier roster
// entry, nothing for a seeker of neither side; the rosters follow the fighters' first frames.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"

namespace gf::test {
namespace {

class TargetSearch : public GameFixture {
  protected:
    Robot_BotsManager& manager() { return *Robot_BotsManager::instance; }
};

struct SearchCase {
    const char* what;
    std::vector<Vec3> enemies;  // in roster order
    std::optional<int> chosen;  // index into `enemies`, none for no target
};

TEST_F(TargetSearch, ChoosesTheNearestOpponentWithinReach) {
    const std::vector<SearchCase> cases = {
        {"nearest wins", {{5, 0, 0}, {0, 0, 2}, {7, 0, 0}}, 1},
        {"a tie goes to the earlier entry", {{3, 0, 0}, {0, 0, -3}, {-3, 0, 0}}, 0},
        {"a tie after a nearer one", {{4, 0, 0}, {0, 0, 3}, {-3, 0, 0}}, 1},
        {"100 units is out of reach", {{100, 0, 0}}, std::nullopt},
        {"99.9 units is in reach", {{99.9f, 0, 0}}, 0},
        {"farther than 100 only", {{100, 0, 0}, {0, 0, 150}}, std::nullopt},
        {"the only one in reach is last", {{120, 0, 0}, {0, 0, -99.9f}}, 1},
        {"distance in three dimensions", {{0, 3, 0}, {2.5f, 0, 0}}, 1},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        BattleScene scene;
        scene.fighter("P", "playerdino", Vec3(0.0f));
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            scene.fighter("E" + std::to_string(i), "enemydino", c.enemies[i]);
        }
        ASSERT_TRUE(loadSceneJson(scene.build()));
        frames(1);
        ASSERT_EQ(manager().enemybots.size(), c.enemies.size());
        Entity* got = manager().Robotreturnatarget(*find("P"));
        Entity* want = c.chosen ? find("E" + std::to_string(*c.chosen)) : nullptr;
        EXPECT_EQ(got, want);
        EXPECT_EQ(manager().tempgameobject.get(), want);
    }
}

TEST_F(TargetSearch, EnemiesSearchThePlayerRosterAndOthersFindNobody) {
    BattleScene scene;
    scene.fighter("P0", "playerdino", Vec3(4, 0, 0));
    scene.fighter("P1", "playerdino", Vec3(2, 0, 0));
    scene.fighter("E", "enemydino", Vec3(0.0f));
    scene.fighter("Odd", "Untagged", Vec3(1, 0, 0));
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);

    ASSERT_EQ(manager().playerbots.size(), 2u);
    EXPECT_EQ(manager().playerbots[0].get(), find("P0"));
    EXPECT_EQ(manager().playerbots[1].get(), find("P1"));
    // A fighter of neither side joins the enemy roster...
    ASSERT_EQ(manager().enemybots.size(), 2u);
    EXPECT_EQ(manager().enemybots[1].get(), find("Odd"));

    EXPECT_EQ(manager().Robotreturnatarget(*find("E")), find("P1"));
    // ...can be chosen by a player...
    EXPECT_EQ(manager().Robotreturnatarget(*find("P1")), find("Odd"));
    // ...but never finds a target itself, and a failed search leaves the candidate cleared.
    EXPECT_EQ(manager().Robotreturnatarget(*find("Odd")), nullptr);
    EXPECT_TRUE(manager().tempgameobject.isNone());
}

TEST_F(TargetSearch, ADyingFighterIsNoLongerChosen) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f));
    scene.fighter("Near", "enemydino", Vec3(2, 0, 0), 0.1f);
    scene.fighter("Far", "enemydino", Vec3(6, 0, 0));
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    find("Near")->getComponent<Robot_Bots>()->Robotmeterchange();
    // Still live until the end of the frame, but off its roster at once.
    ASSERT_NE(find("Near"), nullptr);
    EXPECT_EQ(manager().Robotreturnatarget(*find("P")), find("Far"));
}

TEST_F(TargetSearch, TheAttackCommandSendsEveryFighterAtItsNearestOpponent) {
    BattleScene scene;
    scene.fighter("P0", "playerdino", Vec3(0, 0, 0));
    scene.fighter("P1", "playerdino", Vec3(10, 0, 0));
    scene.fighter("E0", "enemydino", Vec3(0, 0, 5));
    scene.fighter("E1", "enemydino", Vec3(10, 0, 4));
    ASSERT_TRUE(loadSceneJson(scene.build()));
    frames(1);
    manager().Robotattack();

    auto bots = [&](const char* n) { return find(n)->getComponent<Robot_Bots>(); };
    EXPECT_EQ(bots("P0")->presenttarget.get(), find("E0"));
    EXPECT_EQ(bots("P1")->presenttarget.get(), find("E1"));
    EXPECT_EQ(bots("E0")->presenttarget.get(), find("P0"));
    EXPECT_EQ(bots("E1")->presenttarget.get(), find("P1"));
    for (const char* n : {"P0", "P1", "E0", "E1"}) {
        EXPECT_TRUE(bots(n)->move) << n;
    }
    EXPECT_FALSE(manager().over);
}

}  // namespace
}  // namespace gf::test
