// Navigation agents: straight steps without avoidance; with it, agents that side-step each other
// and standing ones, a walk that always ends, the same moves on every run, and agents that leave
// the crowd (destroyed, disabled, off the ground).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "host/ServiceFixtures.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavigationWorld.h"

namespace gf::test {
namespace {

// Walks its entity at 1 unit per second toward `goal` through the agent, as a fighter does,
// and stands once it is closer than `arrive`.
class Walker : public Component {
  public:
    void onUpdate() override {
        NavMeshAgent* agent = entity().getComponent<NavMeshAgent>();
        if (Entity* target = heading.get()) {
            goal = target->position();  // a walk at an entity follows it
        }
        const Vec3 at = entity().position();
        if (arrived || glm::distance(at, goal) < arrive) {
            arrived = true;
            agent->stop();
            return;
        }
        const float step = host().deltaTime();
        const Vec3 gap = goal - at;
        const float left = glm::length(gap);
        const Vec3 next = left <= step ? goal : at + gap * (step / left);
        if (Entity* target = heading.get()) {
            agent->stepTo(next, *target);
        } else {
            agent->stepTo(next);
        }
    }
    Vec3 goal{0.0f};
    Ref<Entity> heading;  // the entity walked at, if any
    float arrive = 0.05f;
    bool arrived = false;
};

class Navigation : public ::testing::Test, public ServiceHost {
  protected:
    NavMeshAgent& agent(const std::string& name, Vec3 at, bool avoidance = true) {
        Entity& e = make(name, at);
        auto& a = e.addComponent<NavMeshAgent>();
        a.avoidance = avoidance;
        return a;
    }
    Walker& walker(const std::string& name, Vec3 at, Vec3 goal, bool avoidance = true) {
        agent(name, at, avoidance);
        Walker& w = host.find(name)->addComponent<Walker>();
        w.goal = goal;
        return w;
    }
    NavigationWorld& world() { return *host.service<NavigationWorld>(); }
    Vec3 at(const std::string& name) { return host.find(name)->position(); }
    // The smallest distance between two of `names` over `n` frames.
    float closestOver(int n, const std::vector<std::string>& names) {
        float closest = std::numeric_limits<float>::max();
        for (int f = 0; f < n; ++f) {
            frames(1);
            for (std::size_t i = 0; i < names.size(); ++i) {
                for (std::size_t j = i + 1; j < names.size(); ++j) {
                    closest = std::min(closest, glm::distance(at(names[i]), at(names[j])));
                }
            }
        }
        return closest;
    }
};

TEST_F(Navigation, WithoutAvoidanceEveryStepIsStraightAndLandsAtOnce) {
    Walker& a = walker("A", Vec3(-3, 0, 0), Vec3(3, 0, 0), false);
    walker("B", Vec3(3, 0, 0), Vec3(-3, 0, 0), false);
    NavMeshAgent& solo = agent("Solo", Vec3(1, 0.5f, 2), false);
    solo.stepTo(Vec3(1.25f, 0.5f, 2));
    EXPECT_EQ(at("Solo"), Vec3(1.25f, 0.5f, 2));  // before any frame
    // They walk through each other on the line between them.
    EXPECT_LT(closestOver(360, {"A", "B"}), 0.05f);
    EXPECT_TRUE(a.arrived);
    EXPECT_EQ(at("A").z, 0.0f);
    EXPECT_EQ(at("B").z, 0.0f);
    EXPECT_EQ(world().crowdSize(), 0u);
}

TEST_F(Navigation, TwoAgentsWalkingAtEachOtherSideStepAndBothArrive) {
    Walker& a = walker("A", Vec3(-3, 0, 0), Vec3(3, 0, 0));
    Walker& b = walker("B", Vec3(3, 0, 0), Vec3(-3, 0, 0));
    // Radii 0.4 and 0.4: their centres stay (nearly) 0.8 apart while they pass.
    EXPECT_GT(closestOver(600, {"A", "B"}), 0.7f);
    EXPECT_TRUE(a.arrived);
    EXPECT_TRUE(b.arrived);
    EXPECT_EQ(world().crowdSize(), 2u);
}

TEST_F(Navigation, AnAgentAloneStepsStraightAtItsPace) {
    walker("A", Vec3(0, 0.25f, -5), Vec3(0, 0.25f, 5));
    frames(120);  // two seconds at 1 unit per second
    EXPECT_NEAR(at("A").z, -3.0f, 0.02f);
    EXPECT_EQ(at("A").x, 0.0f);
    EXPECT_EQ(at("A").y, 0.25f);  // the crowd walks on the plane; the entity keeps its height
}

TEST_F(Navigation, AStandingAgentIsWalkedRoundAndNeverMoves) {
    agent("Post", Vec3(0, 0, 0));
    Walker& w = walker("W", Vec3(-4, 0, 0), Vec3(4, 0, 0));
    EXPECT_GT(closestOver(900, {"Post", "W"}), 0.7f);
    EXPECT_TRUE(w.arrived);
    EXPECT_EQ(at("Post"), Vec3(0, 0, 0));
}

// Two agents walking at each other, each naming the other as its goal, with spacing on: neither
// is slowed or turned by the other on the way, in a small crowd and in a large one; without
// naming the goal, the crowd slows them long before they meet.
TEST(Goal, AWalkAtAnAgentKeepsItsPaceUpToIt) {
    struct Case {
        int farAgents;  // standing far off: past 64 the crowd takes a large crowd's care
        bool named;
    };
    for (const Case c : {Case{0, true}, Case{100, true}, Case{0, false}}) {
        SCOPED_TRACE(std::to_string(c.farAgents) + (c.named ? " named" : " unnamed"));
        ServiceHost h;
        for (int i = 0; i < c.farAgents; ++i) {
            Entity& e = h.make("Far", Vec3(static_cast<float>(i % 10), 0, 200.0f + i / 10));
            e.addComponent<NavMeshAgent>().avoidance = true;
        }
        Entity& a = h.make("A", Vec3(0, 0, 0));
        Entity& b = h.make("B", Vec3(0, 0, 10));
        for (Entity* e : {&a, &b}) {
            auto& agent = e->addComponent<NavMeshAgent>();
            agent.avoidance = true;
            agent.separation = 0.75f;
            Walker& w = e->addComponent<Walker>();
            w.arrive = 1.0f;
            if (c.named) {
                w.heading = e == &a ? &b : &a;
            }
            w.goal = (e == &a ? b : a).position();
        }
        // 9 units to close at 2 units a second: in reach after 4.5 s, 270 frames.
        int frame = 0;
        for (; frame < 900 && glm::distance(a.position(), b.position()) >= 1.0f; ++frame) {
            h.frames(1);
        }
        if (c.named) {
            EXPECT_NEAR(frame, 270, 2);
            EXPECT_EQ(a.position().x, 0.0f);  // straight at it
        } else {
            EXPECT_GT(frame, 300);
        }
    }
}

TEST_F(Navigation, SeparationFansAPairWalkingSideBySideOutAndNeverSpeedsThemUp) {
    struct Case {
        float separation;
        bool fansOut;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.4f, true}, Case{-1.0f, false},
                         Case{std::numeric_limits<float>::quiet_NaN(), false}}) {
        SCOPED_TRACE(c.separation);
        ServiceHost h;
        for (const float x : {-0.5f, 0.5f}) {
            Entity& e = h.make(x < 0 ? "L" : "R", Vec3(x, 0, -5));
            e.addComponent<NavMeshAgent>().avoidance = true;
            e.getComponent<NavMeshAgent>()->separation = c.separation;
            e.addComponent<Walker>().goal = Vec3(x, 0, 50);
        }
        // A standing agent off to the side is never pushed.
        h.make("Post", Vec3(3, 0, -4)).addComponent<NavMeshAgent>().avoidance = true;
        h.frames(180);  // three seconds at 1 unit per second
        const Vec3 l = h.host.find("L")->position();
        const Vec3 r = h.host.find("R")->position();
        EXPECT_EQ(h.host.find("Post")->position(), Vec3(3, 0, -4));
        if (c.fansOut) {
            EXPECT_GT(r.x - l.x, 1.5f);
        } else {
            EXPECT_FLOAT_EQ(r.x - l.x, 1.0f);
        }
        // The push bends each step, the pace stays: three seconds walk no more than 3 units.
        EXPECT_LE(glm::distance(l, Vec3(-0.5f, 0, -5)), 3.0f + 1e-3f);
        EXPECT_GT(l.z, -5.0f + 2.0f);
    }
}

TEST_F(Navigation, AnAgentHeldInsideARingStepsThroughItAndArrives) {
    // Eight standing agents 1.0 from the goal: no gap wide enough for a 0.4 radius.
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 0.785398f;
        agent("Ring" + std::to_string(i), Vec3(std::cos(angle), 0, std::sin(angle)));
    }
    Walker& w = walker("W", Vec3(-4, 0, 0.3f), Vec3(0, 0, 0));
    frames(60 * 20);
    EXPECT_TRUE(w.arrived);
    EXPECT_EQ(at("Ring0"), Vec3(1, 0, 0));
}

TEST_F(Navigation, TheSameFramesGiveTheSameMoves) {
    auto run = [] {
        ServiceHost h;
        std::vector<Entity*> walkers;
        for (int i = 0; i < 6; ++i) {
            const float x = static_cast<float>(i) - 2.5f;
            for (float side : {-1.0f, 1.0f}) {
                Entity& e = h.make("W", Vec3(x, 0, 4.0f * side));
                e.addComponent<NavMeshAgent>().avoidance = true;
                e.addComponent<Walker>().goal = Vec3(-x * 0.5f, 0, -4.0f * side);
                walkers.push_back(&e);
            }
        }
        std::vector<Vec3> track;
        for (int f = 0; f < 300; ++f) {
            h.frames(1);
            for (Entity* e : walkers) {
                track.push_back(e->position());
            }
        }
        return track;
    };
    const std::vector<Vec3> first = run();
    EXPECT_EQ(first, run());
    // The crowd really did bend the walks: somebody left the straight line.
    EXPECT_NE(first.back(), Vec3(2.5f * 0.5f, 0, 4.0f));
}

TEST_F(Navigation, AgentsLeaveTheCrowdWhenDestroyedDisabledOrOffTheGround) {
    NavMeshAgent& a = agent("A", Vec3(0, 0, 0));
    NavMeshAgent& b = agent("B", Vec3(2, 0, 0));
    agent("C", Vec3(4, 0, 0));
    const float far = NavigationWorld::kGroundHalfSize + 10.0f;
    NavMeshAgent& off = agent("Off", Vec3(far, 0, 0));
    frames(1);
    EXPECT_EQ(world().crowdSize(), 3u);

    b.setEnabled(false);
    host.destroy(a.entity());
    frames(2);
    EXPECT_EQ(world().crowdSize(), 1u);
    // Outside the crowd a step lands at once and straight.
    b.stepTo(Vec3(2, 0, 1));
    off.stepTo(Vec3(far, 0, 1));
    EXPECT_EQ(at("B"), Vec3(2, 0, 1));
    EXPECT_EQ(at("Off"), Vec3(far, 0, 1));
    // A step to no point at all is put as it is and takes the agent out of the crowd with it.
    host.find("C")->getComponent<NavMeshAgent>()->stepTo(Vec3(std::nanf(""), 0, 0));
    frames(1);
    EXPECT_EQ(world().crowdSize(), 0u);
}

TEST_F(Navigation, ACrowdLargerThanTheFirstOneFitsAndStopDropsTheStep) {
    for (int i = 0; i < 150; ++i) {
        agent("A" + std::to_string(i), Vec3(static_cast<float>(i % 15), 0, i / 15));
    }
    NavMeshAgent& last = agent("Last", Vec3(-5, 0, 0));
    frames(1);
    EXPECT_EQ(world().crowdSize(), 151u);
    last.stepTo(Vec3(-5, 0, 0.5f));
    EXPECT_EQ(at("Last"), Vec3(-5, 0, 0));  // the crowd takes the step after the sequences
    last.stop();
    frames(1);
    EXPECT_EQ(at("Last"), Vec3(-5, 0, 0));
    EXPECT_TRUE(last.isStopped());
    last.stepTo(Vec3(-5, 0, 0.01f));
    EXPECT_FALSE(last.isStopped());
    frames(1);
    EXPECT_NEAR(at("Last").z, 0.01f, 1e-4f);
}

// A crowd of many agents pays by each agent's own quality and look-ahead: every quality still
// side-steps a walker coming at it and walks round a standing agent, walkers that are on
// nobody's course (side by side, one way) take their steps exactly, and the same frames give the
// same moves.
std::vector<Vec3> playLargeCrowd(int quality) {
    ServiceHost h;
    // Standing agents far off make the crowd large.
    for (int i = 0; i < 100; ++i) {
        Entity& e = h.make("Far", Vec3(static_cast<float>(i % 10), 0, 200.0f + i / 10));
        e.addComponent<NavMeshAgent>().avoidance = true;
    }
    std::vector<Entity*> walkers;
    auto add = [&](Vec3 from, Vec3 to) {
        Entity& e = h.make("W", from);
        auto& a = e.addComponent<NavMeshAgent>();
        a.avoidance = true;
        a.avoidanceQuality = quality;
        e.addComponent<Walker>().goal = to;
        walkers.push_back(&e);
    };
    add(Vec3(-3, 0, 0), Vec3(3, 0, 0));  // head on
    add(Vec3(3, 0, 0), Vec3(-3, 0, 0));
    h.make("Post", Vec3(0, 0, 10)).addComponent<NavMeshAgent>().avoidance = true;
    add(Vec3(-4, 0, 10), Vec3(4, 0, 10));   // round the post
    add(Vec3(-2, 0, 20), Vec3(-2, 0, 26));  // side by side, 1.0 apart
    add(Vec3(-1, 0, 20), Vec3(-1, 0, 26));
    float headOn = std::numeric_limits<float>::max();
    float post = headOn;
    bool straight = true;
    std::vector<Vec3> track;
    for (int f = 0; f < 900; ++f) {
        h.frames(1);
        headOn = std::min(headOn, glm::distance(walkers[0]->position(), walkers[1]->position()));
        post = std::min(post, glm::distance(walkers[2]->position(), Vec3(0, 0, 10)));
        straight =
            straight && walkers[3]->position().x == -2.0f && walkers[4]->position().x == -1.0f;
        for (Entity* w : walkers) {
            track.push_back(w->position());
        }
    }
    EXPECT_GT(h.host.service<NavigationWorld>()->crowdSize(), 100u);
    EXPECT_GT(headOn, 0.7f);
    EXPECT_GT(post, 0.7f);
    EXPECT_TRUE(straight);
    for (Entity* w : walkers) {
        EXPECT_TRUE(w->getComponent<Walker>()->arrived) << w->position().x;
    }
    EXPECT_EQ(h.host.find("Post")->position(), Vec3(0, 0, 10));
    return track;
}

TEST(LargeCrowd, EveryQualityStillSideStepsAndFreeWalkersGoStraight) {
    for (const int quality : {-1, 0, 1, 2, 3, 99}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        const std::vector<Vec3> track = playLargeCrowd(quality);
        if (quality == 0) {
            EXPECT_EQ(track, playLargeCrowd(quality)) << "the same frames, other moves";
        }
    }
}

// In a large crowd a standing agent sits the crowd's update out; once it walks again it must
// still walk round what stands in its way, and while it stands nobody moves it.
TEST(LargeCrowd, AnAgentThatStoodWalksRoundAPostWhenItWalksAgain) {
    ServiceHost h;
    for (int i = 0; i < 100; ++i) {
        Entity& e = h.make("Far", Vec3(static_cast<float>(i % 10), 0, 200.0f + i / 10));
        e.addComponent<NavMeshAgent>().avoidance = true;
    }
    h.make("Post", Vec3(0, 0, 10)).addComponent<NavMeshAgent>().avoidance = true;
    Entity& e = h.make("W", Vec3(-4, 0, 10));
    e.addComponent<NavMeshAgent>().avoidance = true;
    Walker& w = e.addComponent<Walker>();
    w.goal = Vec3(-3, 0, 10);
    for (int f = 0; f < 300 && !w.arrived; ++f) {
        h.frames(1);
    }
    ASSERT_TRUE(w.arrived);
    const Vec3 stood = e.position();
    h.frames(30);
    EXPECT_EQ(e.position(), stood);
    w.goal = Vec3(4, 0, 10);
    w.arrived = false;
    float post = std::numeric_limits<float>::max();
    for (int f = 0; f < 900 && !w.arrived; ++f) {
        h.frames(1);
        post = std::min(post, glm::distance(e.position(), Vec3(0, 0, 10)));
    }
    EXPECT_GT(h.host.service<NavigationWorld>()->crowdSize(), 100u);
    EXPECT_TRUE(w.arrived) << e.position().x;
    EXPECT_GT(post, 0.7f);
    EXPECT_EQ(h.host.find("Post")->position(), Vec3(0, 0, 10));
}

}  // namespace
}  // namespace gf::test
