// Fighters whose navigation agents avoid: a battle spreads into duels instead of a pile, every
// fighter still comes to blows and the level is decided; the same battle straight piles up. A
// fighter walks at its full pace up to its target and round anybody else in its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavigationWorld.h"

namespace gf::test {
namespace {

struct BattleWatch {
    float closest = std::numeric_limits<float>::max();  // between two live fighters
    std::set<std::string> fought;                       // fighters seen in a fight
    bool decided = false;
};

class Avoidance : public GameFixture {
  protected:
    // Six player fighters on a 3 x 2 board against five enemies in a wedge: every player's
    // nearest enemy is one of the two at the wedge's tip.
    std::vector<std::string> load(bool avoidance) {
        BattleScene scene(BattleScene::Options{.addhowmany = 0, .avoidance = avoidance});
        std::vector<std::string> names;
        auto add = [&](const std::string& name, const char* tag, Vec3 at) {
            scene.fighter(name, tag, at, 1.0f, 1.0f);
            names.push_back(name);
        };
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                add("P" + std::to_string(row * 3 + col), "playerdino",
                    Vec3(1.2f * static_cast<float>(col - 1), 0, -1.2f * static_cast<float>(row)));
            }
        }
        const Vec3 wedge[] = {{-0.6f, 0, 3}, {0.6f, 0, 3}, {-1.8f, 0, 4}, {1.8f, 0, 4}, {0, 0, 4}};
        for (int i = 0; i < 5; ++i) {
            add("E" + std::to_string(i), "enemydino", wedge[i]);
        }
        EXPECT_TRUE(loadSceneJson(scene.build()));
        frames(1);
        return names;
    }

    BattleWatch fight(const std::vector<std::string>& names) {
        Robot_BotsManager::instance->Robotattack();
        BattleWatch w;
        for (int f = 0; f < 60 * 120 && !w.decided; ++f) {
            frames(1);
            std::vector<Entity*> live;
            for (const std::string& n : names) {
                Entity* e = find(n);
                if (e == nullptr) {
                    continue;
                }
                live.push_back(e);
                Robot_Bots* b = e->getComponent<Robot_Bots>();
                if (!b->move && b->presenttarget) {
                    w.fought.insert(n);
                }
            }
            for (std::size_t i = 0; i < live.size(); ++i) {
                for (std::size_t j = i + 1; j < live.size(); ++j) {
                    w.closest = std::min(w.closest,
                                         glm::distance(live[i]->position(), live[j]->position()));
                }
            }
            w.decided = Robot_BotsManager::instance->over;
        }
        return w;
    }
};

TEST_F(Avoidance, FightersKeepTheirDistanceAndAllComeToBlows) {
    const std::vector<std::string> names = load(true);
    const BattleWatch w = fight(names);
    EXPECT_TRUE(w.decided);
    EXPECT_EQ(w.fought.size(), names.size());
    // Two radii of 0.4 keep centres about 0.8 apart; a fighter held up behind a fighting one
    // squeezes past with half its radius, never into the same spot.
    EXPECT_GT(w.closest, 0.45f);
}

TEST_F(Avoidance, TheSameBattleStraightPilesUp) {
    const BattleWatch w = fight(load(false));
    EXPECT_TRUE(w.decided);
    EXPECT_LT(w.closest, 0.3f);
}

// One scout against one scout 10 apart, as the shipped scouts walk (avoidance, radius 0.4,
// spacing 0.75), and the same pair straight: they close 9 units at 2 units a second and the
// first hit falls one scout's `power` later, avoidance or not.
TEST_F(Avoidance, AFighterWalksAtItsFullPaceUpToItsTarget) {
    constexpr float kPower = 1.65f;
    double firstHit = -1.0;  // one listener for the run, which outlives both scenes
    Robot_Bots::hitLanded.connect(host(), [&](Entity&, Entity&, Image*, float) {
        if (firstHit < 0.0) {
            firstHit = host().time();
        }
    });
    double straight = -1.0;
    for (const bool avoidance : {false, true}) {
        SCOPED_TRACE(avoidance ? "avoidance" : "straight");
        BattleScene scene(
            BattleScene::Options{.addhowmany = 0, .avoidance = avoidance, .separation = 0.75f});
        scene.fighter("P", "playerdino", Vec3(0, 0, 0), 1.0f, kPower);
        scene.fighter("E", "enemydino", Vec3(0, 0, 10), 1.0f, kPower);
        ASSERT_TRUE(loadSceneJson(scene.build()));
        frames(1);
        firstHit = -1.0;
        const double start = host().time();
        Robot_BotsManager::instance->Robotattack();
        for (int f = 0; f < 60 * 20 && firstHit < 0.0; ++f) {
            frames(1);
        }
        ASSERT_GE(firstHit, 0.0) << "no hit fell";
        const double after = firstHit - start;
        EXPECT_NEAR(after, 4.5 + kPower, 0.1);
        EXPECT_EQ(find("P")->position().x, 0.0f) << "turned off the line to its target";
        if (avoidance) {
            EXPECT_NEAR(after, straight, 0.1) << "avoidance changed the walk";
        } else {
            straight = after;
        }
    }
}

// P walks at E behind X, a fighter of its own side that E is nearer to: X and E meet first and
// stand fighting on P's line, X in front of E. With avoidance P steps round X, which is no
// target of its, and comes to blows with E; straight, it walks into X.
TEST_F(Avoidance, AWalkerStillStepsRoundAThirdFighterInItsWay) {
    for (const bool avoidance : {false, true}) {
        SCOPED_TRACE(avoidance ? "avoidance" : "straight");
        BattleScene scene(
            BattleScene::Options{.addhowmany = 0, .avoidance = avoidance, .separation = 0.75f});
        scene.fighter("P", "playerdino", Vec3(0, 0, 0), 1.0f, 50.0f);
        scene.fighter("X", "playerdino", Vec3(0.3f, 0, 3), 1.0f, 50.0f);
        scene.fighter("E", "enemydino", Vec3(0, 0, 6), 1.0f, 50.0f);
        ASSERT_TRUE(loadSceneJson(scene.build()));
        frames(1);
        Robot_BotsManager::instance->Robotattack();
        Robot_Bots* p = component<Robot_Bots>("P");
        ASSERT_EQ(p->presenttarget.get(), find("E"));
        ASSERT_EQ(component<Robot_Bots>("E")->presenttarget.get(), find("X"));
        float closest = std::numeric_limits<float>::max();
        for (int f = 0; f < 60 * 20 && p->move; ++f) {
            frames(1);
            closest =
                std::min(closest, glm::distance(find("P")->position(), find("X")->position()));
        }
        EXPECT_FALSE(p->move) << "never came to blows";
        EXPECT_EQ(p->presenttarget.get(), find("E"));
        if (avoidance) {
            EXPECT_GT(closest, 0.7f);  // two radii of 0.4, a little give
        } else {
            EXPECT_LT(closest, 0.3f);
        }
    }
}

TEST_F(Avoidance, AFighterLiftedOnTheBoardAvoidsAgainFromTheAttack) {
    load(true);
    NavMeshAgent* agent = component<NavMeshAgent>("P0");
    agent->setEnabled(false);  // what a lift does
    Robot_BotsManager::instance->Robotattack();
    EXPECT_TRUE(agent->enabled());
    frames(1);
    EXPECT_EQ(host().service<NavigationWorld>()->crowdSize(), 11u);
}

}  // namespace
}  // namespace gf::test
