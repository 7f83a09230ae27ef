// The engine tests' fixture components: declarations and the recording hooks.
#include "HostFixtures.h"
#include "TestPaths.h"

#include <cstdio>

#include "host/core/Entity.h"

namespace gf::test {

namespace {

std::string at(Host& host) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", host.time());
    return buf;
}

}  // namespace

// The log is created on first use, so neither a test nor a component has to install it. Later
// calls on the same host find that same log, and the host owns it.
EventLog& EventLog::of(Host& host) {
    if (auto* log = host.service<EventLog>()) {
        return *log;
    }
    return host.addService(std::make_unique<EventLog>());
}

std::vector<std::string> EventLog::starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : events) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // starts-with test. An empty prefix therefore returns every event.
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

void Probe::declare(TypeDecl<Probe>& d) {
    d.field("label", &Probe::label);
    d.field("count", &Probe::count);
    d.op("bump", &Probe::bump);
    d.op("add", &Probe::add);
    d.op("say", &Probe::say);
}
void Probe::onCreate() {
    EventLog::of(host()).add("create:" + label);
}
void Probe::onStart() {
    EventLog::of(host()).add("start:" + label);
}
void Probe::onUpdate() {
    ++updates;
}
void Probe::onDestroy() {
    EventLog::of(host()).add("destroy:" + label);
}
// Goes to the host's own log, not to the EventLog, so EventLog::starting does not find it.
void Probe::say(const std::string& text) {
    host().log().info(label + " says " + text);
}

void Roster::declare(TypeDecl<Roster>& d) {
    d.field("members", &Roster::members);
}

void Actor::declare(TypeDecl<Actor>& d) {
    d.field("label", &Actor::label);
    d.field("target", &Actor::target);
    d.field("roster", &Actor::roster);
    d.field("destroyTargetAtFrame", &Actor::destroyTargetAtFrame);
    d.field("removeFromRosterAtFrame", &Actor::removeFromRosterAtFrame);
    d.field("loadSceneAtFrame", &Actor::loadSceneAtFrame);
    d.field("sceneToLoad", &Actor::sceneToLoad);
    d.field("survive", &Actor::survive);
    d.field("frame", &Actor::frame);
}

void Actor::onCreate() {
    if (survive) {
        host().markSurvive(entity());
    }
}

void Actor::onUpdate() {
    // Counted before the comparisons, so the first update is frame 1 and, counting up from 0, the
    // default of -1 matches no frame.
    ++frame;
    if (frame == destroyTargetAtFrame && target) {
        host().destroy(*target);
    }
    if (frame == removeFromRosterAtFrame && roster) {
        std::erase(roster->members, target);
    }
    if (frame == loadSceneAtFrame) {
        host().requestSceneLoad(sceneToLoad);
    }
    // Built after the steps above, so the event shows their effect within the same frame: erasing
    // one of three members gives "roster=2". An Actor without a roster leaves that part out, as in
    // "update:A:f3:target=none".
    std::string event =
        "update:" + label + ":f" + std::to_string(frame) + ":target=" + (target ? "live" : "none");
    if (roster) {
        event += ":roster=" + std::to_string(roster->members.size());
    }
    EventLog::of(host()).add(event);
}

void Sequencer::declare(TypeDecl<Sequencer>& d) {
    d.field("seconds", &Sequencer::seconds);
    d.field("startOnFirstFrame", &Sequencer::startOnFirstFrame);
    d.field("resumes", &Sequencer::resumes);
    d.op("WaitThenRecord", &Sequencer::WaitThenRecord);
    d.op("Ping", &Sequencer::Ping);
}

void Sequencer::onStart() {
    if (startOnFirstFrame) {
        startSequence(WaitThenRecord());
    }
}

Sequence Sequencer::WaitThenRecord() {
    // Lives in the coroutine frame: its destructor tells whether the frame was freed.
    struct FrameGuard {
        Host* host;
        // Keeps the host's pointer instead of going through the component, so freeing the frame
        // does not read the component. The host must outlive the frame.
        ~FrameGuard() { EventLog::of(*host).add("frame-freed"); }
    } guard{&host()};
    EventLog::of(host()).add("begin@" + at(host()));
    // A sequence dropped during this wait leaves "begin@" and "frame-freed" with no "resume@"
    // between them; one that runs through records all three in that order.
    co_await wait(seconds);
    ++resumes;
    EventLog::of(host()).add("resume@" + at(host()));
}

void Sequencer::Ping() {
    EventLog::of(host()).add("ping@" + at(host()));
}

void AllKinds::declare(TypeDecl<AllKinds>& d) {
    d.field("i", &AllKinds::i);
    d.field("f", &AllKinds::f);
    d.field("b", &AllKinds::b);
    d.field("s", &AllKinds::s);
    d.field("v2", &AllKinds::v2);
    d.field("v3", &AllKinds::v3);
    d.field("colour", &AllKinds::colour);
    d.field("q", &AllKinds::q);
    d.field("e", &AllKinds::e);
    d.field("probe", &AllKinds::probe);
    d.field("tpl", &AllKinds::tpl);
    d.field("ints", &AllKinds::ints);
    d.field("entities", &AllKinds::entities);
    d.field("pair", &AllKinds::pair);
    d.field("mode", &AllKinds::mode);
    d.field("onClick", &AllKinds::onClick);
    d.field("ladder", &AllKinds::ladder);
}

void registerFixtureTypes(TypeRegistry& types) {
    types.add<Probe>("Probe");
    types.add<Roster>("Roster");
    types.add<Actor>("Actor");
    types.add<Sequencer>("Sequencer");
    types.add<AllKinds>("AllKinds");
}

HostConfig fixtureConfig() {
    HostConfig config;
    config.assetsDir = fixturesDir();
    config.prefsPath = "";
    config.logToStderr = false;
    return config;
}

}  // namespace gf::test
