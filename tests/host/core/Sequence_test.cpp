// Timed sequences and delayed calls: resumed on the first frame boundary at or after their wait,
// never after their component is gone (run under AddressSanitizer to see no dangling resume).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/HostFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"

namespace gf::test {
namespace {

using ::testing::ElementsAre;

class Sequences : public ::testing::Test {
  protected:
    Sequences() : host(fixtureConfig()) {
        installBuiltinServices(host);
        registerFixtureTypes(host.types());
    }
    Sequencer& sequencer(const std::string& name = "Seq") {
        Entity& e = host.createEntity(name);
        return e.addComponent<Sequencer>();
    }
    std::vector<std::string>& events() { return EventLog::of(host).events; }
    Host host;
};

struct WaitCase {
    float dt;
    int frame;          // the frame (from 1) whose step resumes the sequence
    const char* event;  // what it records, with the time of that frame
};

TEST_F(Sequences, WaitOfSixTenthsResumesOnTheFirstFrameAtOrAfterIt) {
    const WaitCase cases[] = {
        {0.25f, 3, "resume@0.75"},         {0.1f, 6, "resume@0.60"},
        {1.0f / 60.0f, 36, "resume@0.60"}, {1.0f / 30.0f, 18, "resume@0.60"},
        {0.3f, 2, "resume@0.60"},          {0.7f, 1, "resume@0.70"},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        Host run(fixtureConfig());
        installBuiltinServices(run);
        registerFixtureTypes(run.types());
        Sequencer& s = run.createEntity("Seq").addComponent<Sequencer>();
        s.startSequence(s.WaitThenRecord());
        auto& log = EventLog::of(run).events;
        ASSERT_THAT(log, ElementsAre("begin@0.00"));
        for (int frame = 1; frame < c.frame; ++frame) {
            run.step(c.dt);
        }
        EXPECT_EQ(s.resumes, 0) << "resumed before frame " << c.frame;
        run.step(c.dt);
        EXPECT_EQ(s.resumes, 1);
        EXPECT_THAT(log, ElementsAre("begin@0.00", c.event, "frame-freed"));
        run.step(c.dt);
        EXPECT_EQ(s.resumes, 1);
    }
}

TEST_F(Sequences, SequenceEndsWithoutResumingWhenItsComponentIsDestroyed) {
    Sequencer& s = sequencer();
    Ref<Entity> owner = &s.entity();
    s.startSequence(s.WaitThenRecord());
    host.step(0.25f);
    host.destroy(*owner);
    host.step(0.25f);  // destruction completes at the end of this frame
    EXPECT_FALSE(owner);
    EXPECT_THAT(events(), ElementsAre("begin@0.00", "frame-freed"));
    for (int i = 0; i < 8; ++i) {
        host.step(0.25f);
    }
    EXPECT_THAT(events(), ElementsAre("begin@0.00", "frame-freed"));
    EXPECT_EQ(host.scheduler().runningCount(), 0u);
}

TEST_F(Sequences, SequencesStillWaitingWhenTheRunEndsAreFreed) {
    {
        Host run(fixtureConfig());
        installBuiltinServices(run);
        registerFixtureTypes(run.types());
        Sequencer& s = run.createEntity("Seq").addComponent<Sequencer>();
        s.seconds = 100.0f;
        s.startSequence(s.WaitThenRecord());
        run.step(0.5f);
        EXPECT_EQ(run.scheduler().runningCount(), 1u);
    }  // LeakSanitizer would report the coroutine frame if the host kept it
}

TEST_F(Sequences, DelayedCallRunsOnceDueAndNotForAGoneComponent) {
    Sequencer& kept = sequencer("Kept");
    Sequencer& gone = sequencer("Gone");
    kept.invoke("Ping", 0.5f);
    gone.invoke("Ping", 0.5f);
    host.destroy(gone.entity());
    for (int i = 0; i < 5; ++i) {
        host.step(0.2f);
    }
    EXPECT_THAT(events(), ElementsAre("ping@0.60"));
}

TEST_F(Sequences, SequenceStartedByAnOperationBindingRunsToo) {
    // A sequence operation called by name (as a button or the driver would) starts on its
    // component.
    Sequencer& s = sequencer();
    const OpInfo* op = host.types().typeOf(s)->op("WaitThenRecord");
    ASSERT_NE(op, nullptr);
    op->call(s, {});
    for (int i = 0; i < 3; ++i) {
        host.step(0.25f);
    }
    EXPECT_THAT(events(), ElementsAre("begin@0.00", "resume@0.75", "frame-freed"));
}

}  // namespace
}  // namespace gf::test
