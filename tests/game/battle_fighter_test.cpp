// Fighter: first-frame registration and meter colour, the straight walk and its 1.0 strike
// range, the fixed attack cycle, hits and death.
#include <gtest/gtest.h>

#include <string>

#include "BattleScene.h"
#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/render/Animator.h"
#include "host/ui/Image.h"

namespace gf::test {
namespace {

// Each test builds its fighters in a BattleScene, loads it and then drives single fighters by
// name, with frame lengths chosen so that distances and waits come out in round numbers. The
// helpers look everything up anew on each call, because tests that loop over cases load a new
// scene in each pass and pointers from the pass before must not be reused. They need a loaded
// scene.
class Fighter : public GameFixture {
  protected:
    Robot_BotsManager& manager() { return *Robot_BotsManager::instance; }
    Robot_Bots* bots(const std::string& name) { return component<Robot_Bots>(name); }
    float fill(const std::string& name) {
        return find(name + "_meter")->getComponent<Image>()->fillAmount();
    }
    void load(BattleScene& scene) {
        ASSERT_TRUE(loadSceneJson(scene.build()));
        // Fighters join their roster and colour their meter in their first frame, so this frame
        // must run before a test looks at either or starts a fighter.
        frames(1);
    }
};

TEST_F(Fighter, JoinsTheRosterOfItsTagAndColoursItsMeterBySide) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f));
    scene.fighter("E", "enemydino", Vec3(3, 0, 0));
    // A tag of neither side counts as an enemy for both the colour and the roster, which is why
    // two enemies are expected below.
    scene.fighter("Odd", "Untagged", Vec3(6, 0, 0));
    load(scene);
    EXPECT_EQ(find("P")->layer(), 3);
    EXPECT_EQ(find("P_meter")->getComponent<Image>()->color, manager().PlayerColor);
    EXPECT_EQ(find("E_meter")->getComponent<Image>()->color, manager().BotColor);
    EXPECT_EQ(find("Odd_meter")->getComponent<Image>()->color, manager().BotColor);
    ASSERT_EQ(manager().playerbots.size(), 1u);
    ASSERT_EQ(manager().enemybots.size(), 2u);
    // The model stands still through the build phase.
    for (const char* n : {"P", "E", "Odd"}) {
        ASSERT_NE(bots(n)->animator.get(), nullptr) << n;
        EXPECT_FALSE(bots(n)->animator->enabled()) << n;
        EXPECT_EQ(bots(n)->navMesh.get(), find(n)->getComponent<NavMeshAgent>()) << n;
    }
    frames(30);
    EXPECT_FALSE(bots("P")->animator->enabled());
    EXPECT_EQ(find("P")->position(), Vec3(0.0f));  // no tile below: it stays where it stood
}

TEST_F(Fighter, AFullMeterTakesTenHits) {
    struct Case {
        float fill;
        int hits;
    };
    // Each hit takes a tenth of a full meter, so 0.7 lasts seven hits. At 0.05 the first hit takes
    // more than is left, and the meter must read exactly 0, not -0.05.
    for (Case c : {Case{1.0f, 10}, Case{0.7f, 7}, Case{0.5f, 5}, Case{0.3f, 3}, Case{0.05f, 1}}) {
        SCOPED_TRACE(c.fill);
        BattleScene scene;
        scene.fighter("E", "enemydino", Vec3(0.0f), c.fill);
        load(scene);
        Robot_Bots* e = bots("E");
        // Stops one hit short of the deadly one, to check that the fighter is still alive and on
        // its roster; for 0.05 the loop does not run at all.
        for (int i = 1; i < c.hits; ++i) {
            e->Robotmeterchange();
        }
        EXPECT_GT(fill("E"), 0.0f);
        EXPECT_EQ(manager().enemybots.size(), 1u);
        EXPECT_FALSE(find("E")->destroyRequested());
        e->Robotmeterchange();
        EXPECT_EQ(fill("E"), 0.0f);
        EXPECT_TRUE(manager().enemybots.empty());  // at once
        // Death comes in two steps: the roster loses the fighter within the call, while the entity
        // is only marked and can still be found until the next frame has ended.
        EXPECT_TRUE(find("E")->destroyRequested());
        frames(1);
        EXPECT_EQ(find("E"), nullptr);
    }
}

TEST_F(Fighter, AFighterOfNeitherSideNeverDies) {
    BattleScene scene;
    scene.fighter("Odd", "Untagged", Vec3(0.0f), 0.1f);
    load(scene);
    // From 0.1 the first hit already empties the meter and the second strikes an empty one. The
    // fighter stays on the enemy roster, and the frame that follows would complete a destruction
    // if one had been asked for.
    bots("Odd")->Robotmeterchange();
    bots("Odd")->Robotmeterchange();
    frames(1);
    ASSERT_NE(find("Odd"), nullptr);
    EXPECT_EQ(fill("Odd"), 0.0f);
    EXPECT_EQ(manager().enemybots.size(), 1u);
}

TEST_F(Fighter, EndingAMoveExactlyOneAwayKeepsWalking) {
    struct Case {
        float start;
        bool stillWalking;
    };
    // The range check is strict. From 2.0 a step of one unit leaves exactly 1.0, which is not
    // close enough; 1.9 leaves 0.9 and 1.5 leaves 0.5, and both stop.
    for (Case c : {Case{2.0f, true}, Case{1.9f, false}, Case{1.5f, false}}) {
        SCOPED_TRACE(c.start);
        BattleScene scene;
        scene.fighter("P", "playerdino", Vec3(0.0f));
        scene.fighter("E", "enemydino", Vec3(c.start, 0, 0));
        load(scene);
        bots("P")->Robotstartkilling();  // only P walks
        ASSERT_TRUE(bots("P")->move);
        frames(1, 1.0f);  // one unit of walk
        EXPECT_FLOAT_EQ(find("P")->position().x, 1.0f);
        EXPECT_EQ(bots("P")->move, c.stillWalking);
        if (c.stillWalking) {
            // A hundredth of a second brings the distance down to 0.99, just inside the range.
            frames(1, 0.01f);
            EXPECT_FALSE(bots("P")->move);
        }
    }
}

TEST_F(Fighter, WalksStraightAtOneUnitPerSecondFacingTheTarget) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f));
    scene.fighter("E", "enemydino", Vec3(0, 0, 10));
    load(scene);
    bots("P")->Robotstartkilling();
    EXPECT_TRUE(bots("P")->animator->enabled());
    EXPECT_TRUE(bots("P")->animator->getBool("isWalking"));
    // Twenty frames of 0.1 s at one unit per second make two units; the tolerance covers the
    // rounding of the repeated sums.
    seconds(2.0, 0.1f);
    EXPECT_NEAR(find("P")->position().z, 2.0f, 1e-3f);
    Vec3 forward = find("P")->rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    // Never past the target, however long the frame.
    frames(1, 50.0f);
    EXPECT_EQ(find("P")->position(), Vec3(0, 0, 10));
    EXPECT_FALSE(bots("P")->move);
}

// A walker keeps facing its target frame after frame; whatever turned it away (a hand, the
// target stepping aside) is put right in the next frame, exactly as a fresh lookAt faces it.
TEST_F(Fighter, AWalkerFacesItsTargetAgainAfterAnythingTurnsIt) {
    struct Case {
        const char* what;
        float turn;  // radians the walker is turned by hand between two frames
        Vec3 shift;  // the target's move between the same two frames
    };
    for (Case c :
         {Case{"turned by hand", 1.2f, Vec3(0.0f)}, Case{"target steps aside", 0.0f, Vec3(3, 0, 0)},
          Case{"nothing turns it", 0.0f, Vec3(0.0f)}}) {
        SCOPED_TRACE(c.what);
        BattleScene scene;
        scene.fighter("P", "playerdino", Vec3(0.0f));
        scene.fighter("E", "enemydino", Vec3(0, 0, 10));
        load(scene);
        bots("P")->Robotstartkilling();
        frames(3, 0.1f);
        Entity* walker = find("P");
        Entity* target = find("E");
        if (c.turn != 0.0f) {
            walker->setRotation(glm::angleAxis(c.turn, Vec3(0, 1, 0)));
        }
        target->setPosition(target->position() + c.shift);
        frames(1, 0.1f);
        ASSERT_TRUE(bots("P")->move);
        // A new entity at the walker's place, turned by a single lookAt, gives the reference
        // rotation. The comparison is exact, so a walker that only turned part of the way, or
        // gathered rounding errors over the frames, would fail.
        Entity& probe = host().createEntity("Probe");
        probe.setPosition(walker->position());
        probe.lookAt(target->position());
        EXPECT_EQ(walker->rotation(), probe.rotation());
        const Vec3 forward = walker->rotation() * Vec3(0, 0, 1);
        const Vec3 toTarget = glm::normalize(target->position() - walker->position());
        EXPECT_NEAR(glm::dot(forward, toTarget), 1.0f, 1e-5f);
    }
}

TEST_F(Fighter, HitsEveryPowerSecondsFromArrivalWhereverTheTargetGoes) {
    BattleScene scene;
    // The last argument is the wait between hits, here 0.5 s. The target stands 0.5 away, inside
    // the strike range, so the first frame is already the arrival.
    scene.fighter("P", "playerdino", Vec3(0.0f), 1.0f, 0.5f);
    scene.fighter("E", "enemydino", Vec3(0.5f, 0, 0));
    load(scene);
    bots("P")->Robotstartkilling();
    frames(1, 0.1f);  // arrives: the cycle starts
    ASSERT_FALSE(bots("P")->move);
    EXPECT_TRUE(find("P")->getComponent<NavMeshAgent>()->isStopped());
    frames(4, 0.1f);
    // After 0.4 s of waiting the meter is still full: the first hit comes at the end of a whole
    // wait, not on arrival.
    EXPECT_FLOAT_EQ(fill("E"), 1.0f);
    frames(1, 0.1f);  // 0.5 s after arrival
    EXPECT_NEAR(fill("E"), 0.9f, 1e-5f);
    EXPECT_FALSE(bots("P")->animator->getBool("isWalking"));
    EXPECT_TRUE(bots("P")->animator->getBool("isAttacking"));
    find("E")->setPosition(Vec3(40, 0, 0));  // walking away does not stop the hits
    // Five more frames complete the second wait, and the hit lands although the target is now 40
    // units away: once the cycle runs, the distance is not checked again.
    frames(5, 0.1f);
    EXPECT_NEAR(fill("E"), 0.8f, 1e-5f);
    EXPECT_FALSE(bots("P")->move);
}

TEST_F(Fighter, ATargetThatDiesWhileTheAttackerWaitsIsNotHit) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f), 1.0f, 1.0f);
    scene.fighter("Near", "enemydino", Vec3(0.5f, 0, 0));
    scene.fighter("Next", "enemydino", Vec3(0, 0, 6));
    load(scene);
    bots("P")->Robotstartkilling();
    frames(1, 0.1f);
    ASSERT_FALSE(bots("P")->move);
    ASSERT_EQ(bots("P")->presenttarget.get(), find("Near"));
    // Someone else kills it halfway through the wait.
    frames(5, 0.1f);
    // Does by hand the two things a death does, leaving the roster and destroying the entity,
    // without going through the meter.
    Robot_BotsManager::removeFrom(manager().enemybots, *find("Near"));
    host().destroy(*find("Near"));
    frames(1, 0.1f);
    EXPECT_TRUE(bots("P")->presenttarget.isNone());
    // Losing the target does not cut the wait short. It started at arrival and lasts 1.0 s; 0.6 s
    // have passed here, and the four frames below complete it.
    EXPECT_FALSE(bots("P")->move);
    frames(4, 0.1f);  // the wait ends: no hit, a new search
    EXPECT_EQ(bots("P")->presenttarget.get(), find("Next"));
    EXPECT_TRUE(bots("P")->move);
    EXPECT_FLOAT_EQ(fill("Next"), 1.0f);
    EXPECT_FALSE(manager().over);
}

TEST_F(Fighter, WalkersLookForANewTargetTheFrameAfterTheirsIsDestroyed) {
    BattleScene scene;
    scene.fighter("P0", "playerdino", Vec3(0.0f));
    scene.fighter("P1", "playerdino", Vec3(2, 0, 0));
    // Both walkers are about 10.05 from this enemy and about 20.02 from the other, so both choose
    // this one first.
    scene.fighter("Gone", "enemydino", Vec3(1, 0, 10));
    scene.fighter("Other", "enemydino", Vec3(1, 0, -20));
    load(scene);
    bots("P0")->Robotstartkilling();
    bots("P1")->Robotstartkilling();
    Robot_BotsManager::removeFrom(manager().enemybots, *find("Gone"));
    host().destroy(*find("Gone"));
    frames(1);  // the destruction completes at the end of this frame
    EXPECT_EQ(bots("P0")->presenttarget.get(), nullptr);
    frames(1);
    for (const char* n : {"P0", "P1"}) {
        EXPECT_EQ(bots(n)->presenttarget.get(), find("Other")) << n;
        EXPECT_TRUE(bots(n)->move) << n;
    }
}

TEST_F(Fighter, AfterAKillItWalksOnStillMarkedAttacking) {
    BattleScene scene;
    scene.fighter("P", "playerdino", Vec3(0.0f), 1.0f, 0.5f);
    // A meter of 0.1 lasts a single hit, so the first strike kills.
    scene.fighter("Weak", "enemydino", Vec3(0.5f, 0, 0), 0.1f, 10.0f);
    scene.fighter("Next", "enemydino", Vec3(0, 0, 8), 1.0f, 10.0f);
    load(scene);
    bots("P")->Robotstartkilling();
    // Arrival comes at 0.1 s and the hit at about 0.6 s, which leaves a frame for the destruction
    // to complete. The next wait ends at about 1.1 s, within the 0.5 s that are run below.
    seconds(0.7, 0.1f);  // arrival, then the killing hit
    EXPECT_EQ(find("Weak"), nullptr);
    seconds(0.5, 0.1f);  // the next wait ends on the missing target
    EXPECT_EQ(bots("P")->presenttarget.get(), find("Next"));
    EXPECT_TRUE(bots("P")->move);
    EXPECT_TRUE(bots("P")->animator->getBool("isWalking"));
    // A hit clears "isWalking", but setting off again does not clear "isAttacking", so both are
    // true on the way to the next target.
    EXPECT_TRUE(bots("P")->animator->getBool("isAttacking"));
}

}  // namespace
}  // namespace gf::test
