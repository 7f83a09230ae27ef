// Small component types for the engine's own tests: they record what the host did to them, so a
// test reads the order of hooks, resumes and destructions from one list.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/Binding.h"
#include "host/scene/TemplateRef.h"

namespace gf::test {

// What the fixture components did, in order ("create:A", "start:A", "resume:seq@0.75", ...).
class EventLog : public Service {
  public:
    static EventLog& of(Host& host);
    void add(std::string event) { events.push_back(std::move(event)); }
    // The events that start with `prefix`, in order.
    std::vector<std::string> starting(const std::string& prefix) const;
    std::vector<std::string> events;
};

// Records its hooks under its label; counts its every-frame hooks.
class Probe : public Component {
  public:
    static void declare(TypeDecl<Probe>& d);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void bump() { ++count; }
    void add(int n) { count += n; }
    void say(const std::string& text);

    std::string label = "probe";
    int count = 0;
    int updates = 0;
};

// A list of entities; removing from it takes effect at once.
class Roster : public Component {
  public:
    static void declare(TypeDecl<Roster>& d);
    std::vector<Ref<Entity>> members;
};

// Does one scripted thing in a chosen frame (counted from its first update as 1) and records,
// every frame, whether its target reads as live and how long the roster is.
class Actor : public Component {
  public:
    static void declare(TypeDecl<Actor>& d);
    void onCreate() override;
    void onUpdate() override;

    std::string label = "actor";
    Ref<Entity> target;
    Ref<Roster> roster;
    int destroyTargetAtFrame = -1;
    int removeFromRosterAtFrame = -1;
    int loadSceneAtFrame = -1;
    int sceneToLoad = 0;
    bool survive = false;
    int frame = 0;
};

// A sequence that waits, and a target for delayed calls.
class Sequencer : public Component {
  public:
    static void declare(TypeDecl<Sequencer>& d);
    Sequence WaitThenRecord();
    void Ping();
    void onStart() override;

    float seconds = 0.6f;
    bool startOnFirstFrame = false;
    int resumes = 0;
};

// One field of every kind the engine reads from files.
class AllKinds : public Component {
  public:
    enum class Mode { First, Second, Third };
    static void declare(TypeDecl<AllKinds>& d);

    int i = 7;
    float f = 0.5f;
    bool b = false;
    std::string s = "default";
    Vec2 v2{1.0f, 2.0f};
    Vec3 v3{0.0f};
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    Quat q{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<Entity> e;
    Ref<Probe> probe;
    TemplateRef tpl;
    std::vector<int> ints;
    std::vector<Ref<Entity>> entities;
    std::array<float, 2> pair{0.0f, 0.0f};
    Mode mode = Mode::First;
    Binding onClick;
    std::vector<TemplateRef> ladder;
};

// Registers every fixture type above.
void registerFixtureTypes(TypeRegistry& types);

// A fresh host on tests/host/fixtures with preferences in memory and no echo to stderr.
HostConfig fixtureConfig();

}  // namespace gf::test
