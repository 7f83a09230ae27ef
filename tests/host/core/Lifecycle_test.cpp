// The contracts the game builds on: hook order of a scene, destruction at the end of the frame,
// immediate list removal, scene loads at the end of the frame with survivors kept.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/HostFixtures.h"
#include "host/ServiceFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"

namespace gf::test {
namespace {

using ::testing::ElementsAre;

class Lifecycle : public ::testing::Test {
  protected:
    Lifecycle() : host(fixtureConfig()) {
        installBuiltinServices(host);
        registerFixtureTypes(host.types());
        host.setSceneTable({{0, "scenes/load_a.json"},
                            {1, "scenes/load_b.json"},
                            {2, "scenes/lifecycle.json"},
                            {3, "scenes/destroy.json"}});
    }
    std::vector<std::string>& events() { return EventLog::of(host).events; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host.step(1.0f / 60.0f);
        }
    }
    Host host;
};

TEST_F(Lifecycle, SceneRunsEveryCreationHookBeforeAnyFirstFrameHook) {
    ASSERT_TRUE(host.loadScene(2));
    EXPECT_THAT(events(), ElementsAre("create:root", "create:child", "create:second"));
    frames(1);
    EXPECT_THAT(events(), ElementsAre("create:root", "create:child", "create:second", "start:root",
                                      "start:child", "start:second"));

    // The inactive entity's hooks wait for its first activation; its first frame follows.
    events().clear();
    frames(3);
    EXPECT_TRUE(events().empty());
    host.find("Root")->setActive(false);
    Entity* sleeper = nullptr;
    host.forEachEntity([&](Entity& e) { sleeper = e.name() == "Sleeper" ? &e : sleeper; });
    ASSERT_NE(sleeper, nullptr);
    sleeper->setActive(true);
    EXPECT_THAT(events(), ElementsAre("create:sleeper"));
    frames(1);
    EXPECT_THAT(events(), ElementsAre("create:sleeper", "start:sleeper"));
    // Deactivated entities get no every-frame hooks; active ones get one per frame.
    EXPECT_EQ(host.find("Second")->getComponent<Probe>()->updates, 5);
    Entity* root = nullptr;
    host.forEachEntity([&](Entity& e) { root = e.name() == "Root" ? &e : root; });
    EXPECT_EQ(root->getComponent<Probe>()->updates, 4);
}

TEST_F(Lifecycle, DestroyedEntityReadsLiveForTheRestOfItsFrameAndNoneAfter) {
    ASSERT_TRUE(host.loadScene(3));
    Ref<Entity> victim = host.find("Victim");
    Ref<Entity> child = host.find("VictimChild");
    ASSERT_TRUE(victim);
    frames(1);
    // In frame 1 the killer destroyed the victim and took it off the roster: the observer,
    // later in the same frame, still reads the victim as live but sees the shorter roster.
    EXPECT_THAT(EventLog::of(host).starting("update:"),
                ElementsAre("update:killer:f1:target=live:roster=0",
                            "update:observer:f1:target=live:roster=0"));
    EXPECT_THAT(EventLog::of(host).starting("destroy:"),
                ElementsAre("destroy:victimchild", "destroy:victim"));
    EXPECT_FALSE(victim);
    EXPECT_FALSE(child);
    EXPECT_EQ(host.find("Victim"), nullptr);
    events().clear();
    frames(1);
    EXPECT_THAT(events(), ElementsAre("update:killer:f2:target=none:roster=0",
                                      "update:observer:f2:target=none:roster=0"));
}

TEST_F(Lifecycle, SceneLoadAskedForMidFrameHappensAtItsEndAndSurvivorsKeepTheirState) {
    ASSERT_TRUE(host.loadScene(0));
    Ref<Entity> keeper = host.find("Keeper");
    Ref<Entity> bystander = host.find("Bystander");
    frames(1);
    events().clear();
    frames(1);  // the loader asks for scene 1 in this frame
    // The rest of the frame ran in the old scene: the bystander after the loader still updated.
    EXPECT_THAT(
        events(),
        ElementsAre("update:keeper:f2:target=none", "update:loader:f2:target=none",
                    "update:bystander:f2:target=none", "destroy:bystander", "create:newcomer"));
    EXPECT_EQ(host.activeSceneIndex(), 1);
    EXPECT_FALSE(bystander);
    ASSERT_TRUE(keeper);
    EXPECT_TRUE(keeper->survivesSceneLoad());
    events().clear();
    frames(1);
    EXPECT_THAT(events(), ElementsAre("start:newcomer", "update:keeper:f3:target=none"));
    EXPECT_EQ(keeper->getComponent<Actor>()->frame, 3);
    // Hierarchy order: the scene's entities first, then the survivors.
    std::vector<std::string> names;
    host.forEachEntity([&](Entity& e) { names.push_back(e.name()); });
    EXPECT_THAT(names, ElementsAre("Newcomer", "Keeper"));
}

TEST_F(Lifecycle, RefusedSceneLeavesTheRunningSceneAsItWas) {
    ASSERT_TRUE(host.loadScene(2));
    std::size_t objects = host.objects().liveCount();
    host.setSceneTable({{9, "scenes/missing.json"}});
    EXPECT_FALSE(host.loadScene(9));
    EXPECT_EQ(host.activeSceneIndex(), 2);
    EXPECT_EQ(host.objects().liveCount(), objects);
    EXPECT_NE(host.find("Second"), nullptr);
}

// Roots leave the host's list in any order, many in one frame, and the rest keep their order
// (the frame and the searches by name walk it); a root made a child and back goes last.
TEST_F(Lifecycle, RootsKeepTheirOrderWhileOthersAreDestroyedOrMoved) {
    std::vector<std::string> model;
    std::vector<Ref<Entity>> made;
    for (int i = 0; i < 12; ++i) {
        model.push_back("r" + std::to_string(i));
        made.emplace_back(&host.createEntity(model.back()));
    }
    auto names = [&] {
        std::vector<std::string> out;
        for (Entity* e : host.roots()) {
            out.push_back(e->name());
        }
        return out;
    };
    auto destroy = [&](const std::string& name) {
        host.destroy(*made[static_cast<std::size_t>(std::stoi(name.substr(1)))]);
        model.erase(std::find(model.begin(), model.end(), name));
    };
    // Each frame's destructions: the middle, the front, the back, most of the rest.
    const std::vector<std::vector<std::string>> frames = {
        {"r5", "r3"}, {"r0"}, {"r11", "r10", "r1"}, {"r2", "r6", "r9"}};
    for (const auto& batch : frames) {
        for (const auto& name : batch) {
            destroy(name);
        }
        host.step(1.0f / 60.0f);
        EXPECT_EQ(names(), model);
    }
    // r4 under r7 and back: it leaves the roots and comes back as the last one.
    made[4]->setParent(made[7].get());
    model.erase(std::find(model.begin(), model.end(), "r4"));
    EXPECT_EQ(names(), model);
    made[4]->setParent(nullptr);
    model.push_back("r4");
    EXPECT_EQ(names(), model);
    Entity& late = host.createEntity("late");
    model.push_back("late");
    EXPECT_EQ(names(), model);
    host.markSurvive(*made[7]);  // survivors come after the scene's roots
    model.erase(std::find(model.begin(), model.end(), "r7"));
    model.push_back("r7");
    EXPECT_EQ(names(), model);
    host.destroy(late);
    host.destroy(*made[7]);
    host.step(1.0f / 60.0f);
    EXPECT_THAT(names(), ElementsAre("r8", "r4"));
    EXPECT_FALSE(made[7]);
}

// Hears the end of the run: what the host says to services then, and which destroy hooks had run
// by the time it was told to forget everything.
class TeardownWitness : public Service {
  public:
    explicit TeardownWitness(std::vector<std::string>& out) : out_(out) {}
    void onComponentDestroyed(Component& c) override {
        if (c.objectType().isA(objectTypeOf<Probe>())) {
            out_.push_back("told:" + static_cast<Probe&>(c).label);
        }
    }
    void onHostTeardown(Host& host) override {
        for (const std::string& e : EventLog::of(host).starting("destroy:")) {
            out_.push_back(e);
        }
        out_.push_back("teardown, probes listed: " +
                       std::to_string(host.componentsOfType<Probe>().size()));
    }

  private:
    std::vector<std::string>& out_;
};

// Makes an entity with a probe from its own destroy hook.
class LateMaker : public Component {
  public:
    void onDestroy() override { host().createEntity("Late").addComponent<Probe>().label = "late"; }
};

TEST(LifecycleTeardown, TheRunsEndHooksEveryEntityInDestroyOrderThenTellsEachServiceOnce) {
    std::vector<std::string> heard;
    {
        ServiceHost h;
        h.host.addService(std::make_unique<TeardownWitness>(heard));
        auto probe = [&](Entity& e, const std::string& label) {
            e.addComponent<Probe>().label = label;
        };
        Entity& a = h.make("A");
        probe(a, "a");
        probe(h.make("A1", Vec3(0.0f), &a), "a1");
        probe(h.make("A2", Vec3(0.0f), &a), "a2");
        Entity& b = h.make("B");
        probe(b, "b");
        b.addComponent<LateMaker>();
        Entity& kept = h.make("Kept");
        probe(kept, "kept");
        h.host.markSurvive(kept);
        Entity& gone = h.make("Gone");
        probe(gone, "gone");
        h.frames(1);
        // A destroy in the frame tells the services of each component at once, as before.
        h.host.destroy(gone);
        h.frames(1);
        EXPECT_THAT(heard, ElementsAre("told:gone"));
        heard.clear();
        EventLog::of(h.host).events.clear();
        // Asked for between frames and not yet done when the run ends: its hooks still run.
        h.host.destroy(a);
    }
    // The scene's roots from the last, children before their parent, then the survivors; the
    // entity a hook made gets its own hook in a further pass; then one word to each service.
    EXPECT_THAT(heard, ElementsAre("destroy:b", "destroy:a1", "destroy:a2", "destroy:a",
                                   "destroy:kept", "destroy:late", "teardown, probes listed: 6"));
}

}  // namespace
}  // namespace gf::test
