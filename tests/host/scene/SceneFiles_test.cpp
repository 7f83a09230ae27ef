// Scene and template files: every field kind read as written, defaults kept, templates copied
// with their own references; and damaged files refused with one clear message, nothing created.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "TestPaths.h"
#include "host/HostFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"

namespace gf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Loads scene and template files into a real Host and checks what comes out, entity by entity and
// field by field. GoogleTest makes a new fixture for each test, so every test starts with its own
// host, event log and file counter. Good scenes come from the fixtures folder. Texts given inline
// go through write() to a scratch folder, which is removed at the end. The last test runs a table
// of damaged texts against one host and compares that host with a state recorded before the loop,
// so nothing in the loop may change it.
class SceneFiles : public ::testing::Test {
  protected:
    SceneFiles() : host(fixtureConfig()) {
        installBuiltinServices(host);
        // Scene texts name components by their registered type, so Probe, AllKinds and the others
        // must be known before the first load. An unknown name is refused, as the "unknown type"
        // case below shows.
        registerFixtureTypes(host.types());
    }
    // remove_all on a folder that was never made does nothing, so tests that never call write()
    // need no special handling.
    ~SceneFiles() override { std::filesystem::remove_all(scratch); }

    std::string fixture(const std::string& rel) { return fixturesDir() + "/" + rel; }
    // Each call makes a new file: scene0.json, then scene1.json and so on. The stream is a
    // temporary that closes at the end of its statement, so the text is fully on disk before the
    // path is returned.
    std::string write(const std::string& text) {
        std::filesystem::create_directories(scratch);
        std::string path = scratch + "/scene" + std::to_string(files++) + ".json";
        std::ofstream(path) << text;
        return path;
    }
    // Gives the first entity with this name in the host's visiting order, or null if there is
    // none. The visit cannot be stopped early, so once found is set the lambda keeps handing the
    // same pointer on.
    Entity* named(const std::string& name) {
        Entity* found = nullptr;
        host.forEachEntity(
            [&](Entity& e) { found = found == nullptr && e.name() == name ? &e : found; });
        return found;
    }

    Host host;
    // The process id keeps test processes that run at the same time from writing to, or deleting,
    // each other's folder.
    std::string scratch = std::filesystem::temp_directory_path().string() + "/gearfuse_scenes_" +
                          std::to_string(::getpid());
    int files = 0;
};

TEST_F(SceneFiles, EveryFieldKindReadsAsWritten) {
    ASSERT_TRUE(host.loadSceneFile(fixture("scenes/kinds.json"), 4));
    Entity* holder = named("Holder");
    Entity* target = named("Target");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(holder->tag(), "holder");
    EXPECT_EQ(holder->layer(), 6);
    EXPECT_EQ(holder->position(), Vec3(1, 2, 3));
    EXPECT_EQ(holder->localScale(), Vec3(2, 2, 2));
    // Checked through a turned vector instead of the quaternion's parts, because q and -q are the
    // same rotation.
    Vec3 forward = holder->rotation() * Vec3(0, 0, 1);  // 90 degrees about y turns +z into +x
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);

    const AllKinds& k = *holder->getComponent<AllKinds>();
    EXPECT_EQ(k.i, -12);
    EXPECT_FLOAT_EQ(k.f, 2.5f);
    EXPECT_TRUE(k.b);
    EXPECT_EQ(k.s, "hello");
    EXPECT_EQ(k.v2, Vec2(3, 4));
    EXPECT_EQ(k.v3, Vec3(5, 6, 7));
    EXPECT_EQ(k.colour, Color(0.2f, 0.4f, 0.6f, 1.0f));
    // z = sin 45° and w = cos 45°, both 0.7071068: a quarter turn about z.
    EXPECT_NEAR(k.q.z, 0.7071068f, 1e-6f);
    EXPECT_NEAR(k.q.w, 0.7071068f, 1e-6f);
    // References are compared by address: the id in the file must have become the live entity
    // itself, not a look-alike.
    EXPECT_EQ(k.e.get(), target);
    EXPECT_EQ(k.probe.get(), target->getComponent<Probe>());
    ASSERT_TRUE(k.tpl);
    EXPECT_EQ(k.tpl->path(), "templates/unit.json");
    EXPECT_THAT(k.ints, ElementsAre(1, 2, 3));
    // An empty reference keeps its place in the list. The size is therefore 3, and the holder,
    // which refers to itself here, stays at index 2.
    ASSERT_EQ(k.entities.size(), 3u);
    EXPECT_EQ(k.entities[0].get(), target);
    EXPECT_FALSE(k.entities[1]);
    EXPECT_EQ(k.entities[2].get(), holder);
    EXPECT_EQ(k.pair[1], 1.5f);
    EXPECT_EQ(k.mode, AllKinds::Mode::Third);
    // Both spellings of the path name one cached template.
    ASSERT_EQ(k.ladder.size(), 2u);
    EXPECT_EQ(k.ladder[0], k.ladder[1]);
    EXPECT_EQ(k.ladder[0], k.tpl);

    // The binding calls Probe.add(5) on the target.
    k.onClick.invoke(host);
    EXPECT_EQ(target->getComponent<Probe>()->count, 5);

    // Fields a file leaves out keep the component's defaults; "enabled" switches one off.
    Entity* defaults = named("Defaults");
    const AllKinds& d = *defaults->getComponent<AllKinds>();
    EXPECT_EQ(d.s, "only this");
    EXPECT_EQ(d.i, 7);
    EXPECT_EQ(d.v2, Vec2(1, 2));
    EXPECT_FALSE(d.e);
    // "enabled" is accepted for a component although it is not one of its declared fields; the
    // "unknown field" message below lists only label and count for Probe.
    EXPECT_FALSE(defaults->getComponent<Probe>()->enabled());

    // File ids are only for references inside the file: dumps write the run-wide ids.
    const FieldInfo* e = host.types().find("AllKinds")->field("e");
    EXPECT_EQ(e->write(k), nlohmann::json(target->id()));
    EXPECT_NE(target->id(), 501u);
    // A template reference is written as its path relative to the assets folder, the same form the
    // field is read from.
    EXPECT_EQ(host.types().find("AllKinds")->field("tpl")->write(k), "templates/unit.json");
}

TEST_F(SceneFiles, TemplateCopiesStartWithItsActiveFlagAndReferToTheirOwnParts) {
    std::string error;
    auto unit = host.loader().loadTemplate("templates/unit.json", error);
    ASSERT_TRUE(unit) << error;
    EXPECT_TRUE(EventLog::of(host).events.empty()) << "a template's prototype gets no hooks";

    Ref<Entity> a = host.instantiate(*unit, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
    Ref<Entity> b = host.instantiate(*unit, Vec3(2, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->position(), Vec3(1, 0, 0));
    // The two copies have different children, so a reference still pointing into the prototype, or
    // shared between the copies, would fail at least one of these two lines.
    EXPECT_EQ(a->getComponent<AllKinds>()->e.get(), a->child(0));
    EXPECT_EQ(b->getComponent<AllKinds>()->e.get(), b->child(0));
    EXPECT_NE(a->id(), b->id());
    // Create hooks have run by the time instantiate returns, parent before child. No start appears
    // yet, because the host has not been stepped.
    EXPECT_THAT(EventLog::of(host).events,
                ElementsAre("create:unit", "create:gun", "create:unit", "create:gun"));

    // Drops the creates seen so far. The starts of a and b are still due and will be the first
    // entries of the list checked at the end.
    EventLog::of(host).events.clear();
    auto sleeping = host.loader().loadTemplate("templates/sleeping.json", error);
    ASSERT_TRUE(sleeping) << error;
    Ref<Entity> s = host.instantiate(*sleeping, Vec3(0), Quat(1, 0, 0, 0));
    EXPECT_FALSE(s->activeSelf());
    host.step(0.1f);
    // An inactive copy gets no create hook, even over a whole step in which the other copies
    // start.
    EXPECT_TRUE(EventLog::of(host).starting("create:sleeping").empty());
    s->setActive(true);
    host.step(0.1f);
    // The list covers both steps. The first gives the four starts of a and b in creation order,
    // and activating the sleeper adds its create and then its start. An exact match also shows
    // that no start ran twice.
    EXPECT_THAT(EventLog::of(host).events,
                ElementsAre("start:unit", "start:gun", "start:unit", "start:gun", "create:sleeping",
                            "start:sleeping"));
}

TEST_F(SceneFiles, ATemplateEntrySetsFieldsOfItsRootComponentsOverTheTemplatesOwn) {
    // One scene sets the unit's count, another keeps the template's values.
    std::string file = write(R"({"entities": [
        {"id": 1, "name": "Changed", "template": "templates/unit.json",
         "components": [{"type": "Probe", "count": 7}]},
        {"id": 2, "name": "Plain", "template": "templates/unit.json"}]})");
    ASSERT_TRUE(host.loadSceneFile(file, 3));
    // The entry's name replaces the name of the template's root, which is how the two copies can
    // be told apart here.
    Probe* changed = named("Changed")->getComponent<Probe>();
    EXPECT_EQ(changed->count, 7);
    EXPECT_EQ(changed->label, "unit");  // what the entry does not name stays the template's
    // Plain is built from the same template after Changed, so a 7 here would mean the entry had
    // written into the shared prototype.
    EXPECT_EQ(named("Plain")->getComponent<Probe>()->count, 0);
    // The entry reaches only the root's components: the child has a Probe too, and it keeps its
    // own label.
    EXPECT_EQ(named("Changed")->child(0)->getComponent<Probe>()->label, "gun");
}

// One row of the table of damaged files. The text is a std::string because some rows are put
// together at run time, and the message may be just a part of the full one, since it is searched
// for as a substring.
struct BadFile {
    const char* what;
    std::string text;
    std::string message;  // the part after "FILE: "
};

// Builds a valid scene whose innermost entity lies depth levels below the root. nested(0) is
// {"entities": [{}]}, and nested(1) puts that {} into the children of one entity named "n". The
// closing parts are all alike, so they can simply be appended.
std::string nested(int depth) {
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        open += "{\"name\": \"n\", \"children\": [";
        close += "]}";
    }
    return "{\"entities\": [" + open + "{}" + close + "]}";
}

TEST_F(SceneFiles, DamagedFileGivesOneClearMessageAndCreatesNothing) {
    // Some rows sit right at an edge. The truncated text has 59 characters, so the error is at
    // column 60, just past its end. 2147483648 is one more than a 32-bit integer holds. nested(80)
    // exceeds the limit of 64 levels. The 100000 brackets must be parsed without exhausting the
    // stack, and still give a short message about the outermost array.
    const BadFile cases[] = {
        {"truncated", R"({"entities": [{"name": "A", "components": [{"type": "Probe")",
         "line 1, column 60: expected valid JSON, got syntax error"},
        {"empty", "", "line 1, column 1: expected valid JSON"},
        {"not a scene", "[1, 2]",
         "top level: expected a scene object {\"entities\": [...]}, got [1,2]"},
        {"unknown type", R"({"entities": [{"components": [{"type": "Prob"}]}]})",
         "entities[0].components[0].type: expected a registered component type, got \"Prob\""},
        {"no type", R"({"entities": [{"components": [{"label": "x"}]}]})",
         "entities[0].components[0]: expected a component with \"type\", got an object"},
        {"wrong field type", R"({"entities": [{"components": [{"type": "Probe", "count": "3"}]}]})",
         "entities[0].components[0].count: expected 32-bit integer, got \"3\""},
        {"int out of range",
         R"({"entities": [{"components": [{"type": "Probe", "count": 2147483648}]}]})",
         "entities[0].components[0].count: expected 32-bit integer, got 2147483648"},
        {"unknown field", R"({"entities": [{"components": [{"type": "Probe", "lable": "x"}]}]})",
         "entities[0].components[0].lable: expected a field of Probe (label, count), got "
         "\"lable\""},
        {"unknown entity key", R"({"entities": [{"name": "A", "parent": 1}]})",
         "entities[0].parent: expected an entity key"},
        {"dangling id",
         R"({"entities": [{"id": 1, "components": [{"type": "AllKinds", "e": 2}]}]})",
         "entities[0].components[0].e: expected the id of an entity in this file, got 2"},
        {"dangling id in a list",
         R"({"entities": [{"id": 1, "components": [{"type": "AllKinds", "entities": [1, 7]}]}]})",
         "entities[0].components[0].entities[1]: expected the id of an entity in this file, got 7"},
        {"duplicate id", R"({"entities": [{"id": 1}, {"id": 1}]})",
         "entities[1].id: expected an id not used before in this file (1 is the id at "
         "entities[0].id), got 1"},
        {"child repeating its ancestor's id (a cycle)",
         R"({"entities": [{"id": 1, "children": [{"id": 1}]}]})",
         "entities[0].children[0].id: expected an id not used before in this file"},
        {"reference to an entity without the component",
         R"({"entities": [{"id": 1, "components": [{"type": "AllKinds", "probe": 1}]}]})",
         "entities[0].components[0].probe: expected an entity carrying the referenced component, "
         "got 1"},
        {"binding to a missing operation",
         R"({"entities": [{"id": 1, "components": [{"type": "Probe"},
             {"type": "AllKinds", "onClick": {"target": 1, "component": "Probe", "op": "jump"}}]}]})",
         "entities[0].components[1].onClick.op: expected a bindable operation of Probe, got "
         "\"jump\""},
        {"binding with wrong arguments",
         R"({"entities": [{"id": 1, "components": [{"type": "Probe"},
             {"type": "AllKinds", "onClick": {"target": 1, "component": "Probe", "op": "add"}}]}]})",
         "entities[0].components[1].onClick.args: expected arguments that Probe.add (number) "
         "accepts"},
        {"wrong vector", R"({"entities": [{"position": [1, 2]}]})",
         "entities[0].position: expected vector [x, y, z], got [1,2]"},
        {"template leaving the assets folder",
         R"({"entities": [{"components": [{"type": "AllKinds", "tpl": "../scenes/x.json"}]}]})",
         "entities[0].components[0].tpl: cannot use template \"../scenes/x.json\": template path "
         "\"../scenes/x.json\" must stay inside the assets folder"},
        {"absolute template path",
         R"({"entities": [{"components": [{"type": "AllKinds", "tpl": "/etc/passwd"}]}]})",
         "must be relative to the assets folder"},
        {"missing template",
         R"({"entities": [{"components": [{"type": "AllKinds", "tpl": "templates/none.json"}]}]})",
         "templates/none.json: cannot open"},
        {"template naming itself",
         R"({"entities": [{"components": [{"type": "AllKinds", "tpl": "templates/self.json"}]}]})",
         "template \"templates/self.json\" refers to itself"},
        {"templates naming each other",
         R"({"entities": [{"components": [{"type": "AllKinds", "tpl": "templates/ping.json"}]}]})",
         "template \"templates/ping.json\" refers to itself"},
        {"template entry with children",
         R"({"entities": [{"template": "templates/unit.json", "children": []}]})",
         "entities[0].children: expected no \"children\" beside \"template\""},
        {"template entry setting a component its root lacks",
         R"({"entities": [{"template": "templates/unit.json",
             "components": [{"type": "Roster"}]}]})",
         "entities[0].components[0].type: expected a component type of the template's root"},
        {"template entry setting an unknown field",
         R"({"entities": [{"template": "templates/unit.json",
             "components": [{"type": "Probe", "cuont": 1}]}]})",
         "entities[0].components[0].cuont: expected a field of Probe"},
        {"children nested too deep", nested(80), "expected at most 64 levels of nested children"},
        {"deeply nested JSON",
         "{\"entities\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}",
         "entities[0]: expected an entity object, got an array of 1 value"},
    };
    // A good scene goes in first, so that there is an active index, a set of roots and an event
    // log for a failed load to disturb.
    ASSERT_TRUE(host.loadSceneFile(fixture("scenes/lifecycle.json"), 2));
    std::string error;
    // Several rows use this template. Loaded templates are cached, so loading it before the count
    // is taken keeps its prototype from looking like something a damaged file left behind.
    ASSERT_TRUE(host.loader().loadTemplate("templates/unit.json", error)) << error;
    std::size_t objects = host.objects().liveCount();
    std::vector<Entity*> roots = host.roots();
    std::size_t events = EventLog::of(host).events.size();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = write(c.text);
        // Must still be empty after a failure, even where the fault comes late, as with the
        // duplicate id in the second entity.
        std::vector<std::unique_ptr<Entity>> built;
        std::string error;
        // Called directly to get the message as a string; loadSceneFile reports it only through
        // the log.
        EXPECT_FALSE(host.loader().buildScene(file, built, error));
        EXPECT_TRUE(built.empty());
        EXPECT_THAT(error, StartsWith(file + ": "));
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;

        // Made only now, so it holds just the lines of the load below. That load must log exactly
        // one line, with the same message that buildScene gave.
        LogCapture log(host.log());
        EXPECT_FALSE(host.loadSceneFile(file, 5));
        EXPECT_THAT(log.lines(), ElementsAre("scene: " + error));
        EXPECT_EQ(host.activeSceneIndex(), 2);
        // Compares the pointers themselves, so tearing the old scene down and building an equal
        // one would also fail.
        EXPECT_EQ(host.roots(), roots);
        // By now the file has been tried twice, through buildScene and loadSceneFile, so the count
        // shows whether either of them kept an object made before the fault was found.
        EXPECT_EQ(host.objects().liveCount(), objects) << "something of the file was left behind";
        EXPECT_EQ(EventLog::of(host).events.size(), events) << "a hook ran";
    }
}

}  // namespace
}  // namespace gf::test
