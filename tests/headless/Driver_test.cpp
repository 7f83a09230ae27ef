// The scripted driver in-process: a script on a fixture scene presses the pointer, runs frames,
// calls operations, checks values and dumps; failures stop it with status 1 or 2 and a message
// naming the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "DriverFixtures.h"
#include "TestPaths.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/headless/HeadlessDriver.h"

namespace gf::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs JSON scripts, one command a line, through a HeadlessDriver on a real host and checks three
// results: the returned status, the one-line messages and the dumps. The fixture keeps dumps and
// messages in separate string streams, so a test can tell what the script asked for from what the
// driver complained of. Most tests use the fixture's host with the driver's scene loaded; those
// that need a clean state or other preferences build their own host in the same order: services,
// types, scene table, scene. Status 0 is a finished script, 1 a failed expect and 2 a command that
// could not be carried out.
class Driver : public ::testing::Test {
  protected:
    Driver() : host(driverHostConfig()), driver(host, dumps, messages) { setUpDriverHost(host); }
    // Feeds the script from a string, yet messages still call the input stdin, with lines counted
    // from 1 in each script.
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver.run(in);
    }
    // Each dump is one line of JSON, so the number of lines is the number of dumps. A line that is
    // not JSON makes parse throw, which fails the test.
    std::vector<json> dumpLines() {
        std::vector<json> out;
        std::istringstream in(dumps.str());
        std::string line;
        while (std::getline(in, line)) {
            out.push_back(json::parse(line));
        }
        return out;
    }

    // The order of these members matters: the driver works on the host and both streams, so they
    // are declared before it, built first and destroyed last.
    Host host;
    std::ostringstream dumps;
    std::ostringstream messages;
    HeadlessDriver driver;
};

TEST_F(Driver, ScriptPressesThePointerRunsFramesChecksAndDumps) {
    // A plain name means the first entity of that name in hierarchy order and #1 the second. So
    // add reaches the counter that starts at 10 (10 + 5 = 15), and bump the one that starts at 0.
    // Pointer and axis commands only set the input; the probe sees it when the next frames run,
    // which is why each check follows a frames command. Log.Writer has a dot in its name to show
    // that a path is matched against entity names and not just split at dots. Hiding a counter
    // takes it out of the tag count, from 2 to 1.
    const char* script = R"(# a comment, then a blank line

{"do": "pointer", "phase": "down", "x": 100, "y": 200}
{"do": "frames", "count": 2}
{"do": "expect", "path": "entity.Board.components.PointerProbe.downs", "equals": 1}
{"do": "expect", "path": "entity.Board.components.PointerProbe.heldFrames", "equals": 2}
{"do": "pointer", "phase": "move", "x": 150, "y": 250}
{"do": "pointer", "phase": "up", "x": 150, "y": 250}
{"do": "axis", "name": "Mouse ScrollWheel", "value": 0.5}
{"do": "frames", "count": 1, "dt": 0.5}
{"do": "expect", "path": "entity.Board.components.PointerProbe.ups", "equals": 1}
{"do": "expect", "path": "entity.Board.components.PointerProbe.at", "equals": [150, 250]}
{"do": "expect", "path": "entity.Board.components.PointerProbe.scroll", "equals": 0.5}
{"do": "expect", "path": "time", "min": 0.53, "max": 0.54}
{"do": "call", "entity": "Counter#1", "component": "Counter", "op": "add", "args": [5]}
{"do": "call", "entity": "Counter", "component": "Counter", "op": "bump"}
{"do": "call", "entity": "Log.Writer", "component": "Counter", "op": "say", "args": ["hi. there"]}
{"do": "expect", "path": "entity.Counter#1.components.Counter.count", "equals": 15}
{"do": "expect", "path": "entity.Counter.components.Counter.count", "equals": 1}
{"do": "expect", "path": "entity.Counter.components.Counter.speed", "equals": 0.25}
{"do": "expect", "path": "entity.Counter.position", "equals": [1, 1, 0]}
{"do": "expect", "path": "entity.Counter.position.1", "min": 0.99, "max": 1.01}
{"do": "expect", "path": "entity.Hidden.active", "equals": false}
{"do": "expect", "path": "entity.Log.Writer.name", "equals": "Log.Writer"}
{"do": "expect", "path": "count.tag.counted", "equals": 2}
{"do": "expect", "path": "log.contains.Log.Writer says hi. there", "equals": true}
{"do": "expect", "path": "log.contains.nobody said this", "equals": false}
{"do": "pref", "key": "Coin", "value": 20}
{"do": "expect", "path": "prefs.Coin", "equals": 20}
{"do": "dump"}
{"do": "call", "entity": "Counter", "component": "Counter", "op": "hide"}
{"do": "expect", "path": "count.tag.counted", "equals": 1}
{"do": "dump", "what": ["log", "prefs"]}
{"do": "dump", "what": []}
)";
    ASSERT_EQ(run(script), 0) << messages.str();
    EXPECT_EQ(messages.str(), "");
    std::vector<json> out = dumpLines();
    ASSERT_EQ(out.size(), 3u);
    // An empty list of sections leaves only the header, unlike a missing "what", which gives the
    // entities, prefs and log read below. No frame runs between the dumps, so frame and time equal
    // those of the first.
    EXPECT_EQ(out[2], json({{"version", 1}, {"frame", 3}, {"time", out[0]["time"]}, {"scene", 1}}));

    const json& d = out[0];
    EXPECT_EQ(d["version"], 1);
    EXPECT_EQ(d["frame"], 3);
    EXPECT_EQ(d["scene"], 1);
    // Two frames at the default 1/60 s and one of 0.5 s make about 0.5333 s, which also lies in
    // the script's range of 0.53 to 0.54.
    EXPECT_NEAR(d["time"].get<double>(), 2.0 / 60.0 + 0.5, 1e-6);
    EXPECT_EQ(d["prefs"], json({{"Coin", 20}}));
    // The log.contains checks ran before this dump and left the line in place: reading a path does
    // not use up the log, a dump does.
    EXPECT_EQ(d["log"], json({"Log.Writer says hi. there"}));

    // Hierarchy order, run-wide ids, parents and children by id, world placement.
    const json& es = d["entities"];
    std::vector<std::string> names;
    for (const auto& e : es) {
        names.push_back(e["name"]);
    }
    EXPECT_THAT(names, ElementsAre("Board", "Counter", "Counter", "Hidden", "Log.Writer"));
    const json& board = es[0];
    const json& first = es[1];
    const json& second = es[2];
    EXPECT_EQ(board["tag"], "board");
    EXPECT_EQ(board["layer"], 6);
    EXPECT_EQ(board["parent"], nullptr);
    // Both counters are children of Board, so their ids tie the flat entity list back into a tree.
    EXPECT_EQ(board["children"], json({first["id"], second["id"]}));
    EXPECT_EQ(first["parent"], board["id"]);
    EXPECT_EQ(es[3]["active"], false);
    EXPECT_EQ(es[3]["activeInHierarchy"], false);
    EXPECT_EQ(first["position"], json({1.0, 1.0, 0.0}));
    EXPECT_EQ(first["scale"], json({1.0, 1.0, 1.0}));
    // 90 degrees about y, as x, y, z, w.
    ASSERT_EQ(board["rotation"].size(), 4u);
    // A quaternion holds the half angle: y is sin 45° and w is cos 45°, both 0.7071068.
    EXPECT_NEAR(board["rotation"][1].get<double>(), 0.7071068, 1e-6);
    EXPECT_NEAR(board["rotation"][3].get<double>(), 0.7071068, 1e-6);

    // Declared fields by name; an entity reference is the run-wide id.
    const json& counter = first["components"]["Counter"];
    EXPECT_EQ(counter["count"], 1);
    // The reference is compared with the id of the second Counter, as the name alone would not
    // tell the two apart. An unset reference is written as null.
    EXPECT_EQ(counter["buddy"], second["id"]);
    EXPECT_EQ(second["components"]["Counter"]["buddy"], nullptr);
    EXPECT_EQ(board["components"]["PointerProbe"]["at"], json({150.0, 250.0}));

    // The second dump: the sections asked for, and only the log since the first dump.
    const json& d2 = out[1];
    EXPECT_FALSE(d2.contains("entities"));
    EXPECT_EQ(d2["log"], json::array());
    EXPECT_EQ(d2["prefs"]["Coin"], 20);
    // The pref command wrote to the host's own store, not just to what the dump shows.
    EXPECT_EQ(host.prefs().getInt("Coin", 0), 20);
}

// One bad script with the status it must return and a part of the message it must print. The
// message is matched as a substring, so a case can leave out the prefix or a long tail.
struct Failing {
    const char* what;
    std::string script;
    int status;
    std::string message;
};

TEST_F(Driver, FailuresStopTheRunWithTheirStatusAndNameTheLine) {
    const Failing cases[] = {
        {"failed expect", R"({"do": "frames", "count": 1}
{"do": "expect", "path": "entity.Counter.components.Counter.count", "equals": 99})",
         1, "driver: stdin:2: expect entity.Counter.components.Counter.count: expected 99, got 0"},
        {"failed range",
         R"({"do": "expect", "path": "entity.Counter#1.components.Counter.speed", "max": 1})", 1,
         "stdin:1: expect entity.Counter#1.components.Counter.speed: expected a number of at most "
         "1, got 1.5"},
        {"missing entity in expect",
         R"({"do": "expect", "path": "entity.Ghost.active", "equals": true})", 1,
         "expected true, got nothing (no entity named Ghost)"},
        {"missing field in expect",
         R"({"do": "expect", "path": "entity.Board.components.Counter", "equals": 1})", 1,
         "got nothing (entity Board.components has no \"Counter\")"},
        {"malformed line",
         "{\"do\": \"frames\", \"count\": 1}\n\n# note\n{\"do\": \"frames\", \"count\":\n", 2,
         "driver: stdin:4: not a JSON object"},
        {"not an object", "[1, 2]", 2, "stdin:1: expected a JSON object, got [1,2]"},
        {"no do", R"({"count": 1})", 2, "stdin:1: expected \"do\" with a command name"},
        {"unknown command", R"({"do": "jump"})", 2, "stdin:1: unknown command \"jump\" (known: "},
        {"unknown field", R"({"do": "frames", "cout": 1})", 2,
         "stdin:1: frames: unknown field \"cout\""},
        {"missing field", R"({"do": "frames"})", 2,
         "frames: \"count\" must be a whole number, got nothing"},
        {"negative frames", R"({"do": "frames", "count": -1})", 2,
         "frames: expected a frame count from 0"},
        {"zero dt", R"({"do": "seconds", "value": 1, "dt": 0})", 2,
         "seconds: \"dt\" must be a frame time above 0 s"},
        {"count past the double range", R"({"do":"frames","count":1e999})", 2,
         "stdin:1: not a JSON object (number overflow parsing '1e999')"},
        {"array past the double range", "[1e400]", 2,
         "stdin:1: not a JSON object (number overflow parsing '1e400')"},
        {"dt that is 0 as a float", R"({"do": "frames", "count": 1, "dt": 1e-300})", 2,
         "frames: \"dt\" must be a frame time above 0 s and at most 3600 s, as a float, got "
         "1e-300"},
        {"dt below the float's normal range", R"({"do": "frames", "count": 1, "dt": 1e-40})", 2,
         "frames: \"dt\" must be a frame time above 0 s"},
        {"pointer beyond float range", R"({"do": "pointer", "phase": "down", "x": 1e300, "y": 1})",
         2, "pointer: \"x\" is too large, got 1e+300"},
        {"bad phase", R"({"do": "pointer", "phase": "tap", "x": 1, "y": 1})", 2,
         "\"phase\" must be down, move or up"},
        {"pointer on entity without camera",
         R"({"do": "pointer", "phase": "down", "entity": "Board"})", 2,
         "pointer: no main camera to project \"Board\" onto the screen"},
        {"call unknown entity",
         R"({"do": "call", "entity": "Nobody", "component": "Counter", "op": "bump"})", 2,
         "call: no active entity named \"Nobody\""},
        {"call inactive entity",
         R"({"do": "call", "entity": "Hidden", "component": "Counter", "op": "bump"})", 2,
         "call: no active entity named \"Hidden\""},
        {"call missing component",
         R"({"do": "call", "entity": "Board", "component": "Counter", "op": "bump"})", 2,
         "call: \"Board\" has no Counter (it has PointerProbe)"},
        {"call unknown op",
         R"({"do": "call", "entity": "Counter", "component": "Counter", "op": "jump"})", 2,
         "call: Counter has no bindable operation \"jump\" (it has bump, add, say, hide, store)"},
        {"call wrong args",
         R"({"do": "call", "entity": "Counter", "component": "Counter", "op": "add", "args": ["x"]})",
         2, "call: Counter.add(number): takes one number argument"},
        {"pref out of range", R"({"do": "pref", "key": "Coin", "value": 2147483648})", 2,
         "pref: \"value\" must fit in 32 bits, got 2147483648"},
        {"pref fraction", R"({"do": "pref", "key": "Coin", "value": 1.5})", 2,
         "pref: \"value\" must be a whole number, got 1.5"},
        {"unknown dump section", R"({"do": "dump", "what": ["sound"]})", 2,
         "dump: unknown dump section \"sound\" (known: entities, prefs, prefsUnsaved, log)"},
        {"unknown expect root", R"({"do": "expect", "path": "player.coins", "equals": 1})", 2,
         "expect: \"player.coins\" names nothing in a dump"},
        {"expect without a check", R"({"do": "expect", "path": "scene"})", 2,
         "expect: give either \"equals\" or \"min\" / \"max\""},
        {"deeply nested value",
         R"({"do": "expect", "path": "scene", "equals": )" + std::string(200000, '[') +
             std::string(200000, ']') + "}",
         1, "expect scene: expected an array of 1 value nested more than 16 levels deep, got 1"},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh host, so frames run or values changed by one script cannot alter
        // the next. The fixture's own host and driver take no part.
        Host run(driverHostConfig());
        installBuiltinServices(run);
        registerDriverFixtureTypes(run.types());
        run.setSceneTable({{1, "scenes/01_driver.json"}});
        ASSERT_TRUE(run.loadScene(1));
        std::ostringstream out;
        std::ostringstream err;
        HeadlessDriver d(run, out, err);
        // The added dump is a tripwire: if the driver went on after the failing line, it would
        // write to out, which must stay empty.
        std::istringstream in(c.script + "\n{\"do\": \"dump\"}\n");
        EXPECT_EQ(d.run(in), c.status);
        std::string message = err.str();
        EXPECT_THAT(message, HasSubstr(c.message));
        // One newline means one message on one line, even for the case with 200000 nested
        // brackets.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(out.str(), "") << "the run went on after the failing line";
    }
}

TEST_F(Driver, OtherPartsAddCommandsAndDumpSections) {
    int pressed = 0;
    std::vector<std::string> events = {"play pop"};
    // For an unknown name entityNamed does not return, so the counter is not raised and pressed
    // stays at 1 after the script's last line. The lambdas hold this test's locals by reference
    // while the driver belongs to the fixture, so no script may run once the test body has ended.
    driver.addCommand("press", {"entity"}, [&](HeadlessDriver& d, const json& c) {
        d.entityNamed(HeadlessDriver::text(c, "entity"));
        ++pressed;
    });
    // An expect reads the section with consume false and a dump with true. Both expects therefore
    // find "play pop", the first dump returns and clears it, and the second gets an empty array.
    // The copy in out is taken before the clear.
    driver.state().addSection("audio", [&](bool consume) {
        json out = events;
        if (consume) {
            events.clear();
        }
        return out;
    });
    driver.setScreenProjector([](Host&, Vec3 world) { return Vec2(world.x * 100, world.y * 100); });
    const char* script = R"({"do": "press", "entity": "Board"}
{"do": "expect", "path": "audio.0", "equals": "play pop"}
{"do": "expect", "path": "audio.0", "equals": "play pop"}
{"do": "pointer", "phase": "down", "entity": "Counter#1"}
{"do": "frames", "count": 1}
{"do": "expect", "path": "entity.Board.components.PointerProbe.at", "equals": [100, 200]}
{"do": "dump", "what": ["audio"]}
{"do": "dump", "what": ["audio"]}
{"do": "press", "entity": "Nobody"}
)";
    EXPECT_EQ(run(script), 2);
    EXPECT_EQ(pressed, 1);
    EXPECT_THAT(messages.str(), HasSubstr("stdin:9: press: no active entity named \"Nobody\""));
    std::vector<json> out = dumpLines();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["audio"], json({"play pop"}));
    EXPECT_EQ(out[1]["audio"], json::array());
}

// Many components of one type on one entity: each keeps its own name, in order. A fuzzed scene
// once made the dump's naming walk quadratic; tools/bench/state_dump_bench.cpp measures it.
TEST_F(Driver, DumpNamesEveryComponentOfOneTypeInOrder) {
    Entity& crowded = host.createEntity("Crowded");
    // Enough components for a naming walk that restarts for each one to become noticeably slow.
    constexpr int kCount = 3000;
    for (int i = 0; i < kCount; ++i) {
        crowded.addComponent<Counter>().count = i;
    }
    // Asks for this one entity directly, without building a dump of the whole scene.
    json components = driver.state().entityJson(crowded)["components"];
    // Components are keys of one JSON object, so two that got the same name would merge and make
    // the size fall short. The first has no suffix, the second is #1, and the last of 3000 is
    // #2999.
    ASSERT_EQ(components.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(components["Counter"]["count"], 0);
    EXPECT_EQ(components["Counter#1"]["count"], 1);
    EXPECT_EQ(components["Counter#2999"]["count"], 2999);
}

}  // namespace
}  // namespace gf::test

namespace gf::test {
namespace {

// The pause panel stops the level's clock; `seconds` counts the driver's own frames, so a script
// that pauses and then waits by time still ends.
TEST_F(Driver, SecondsRunOnTheDriversFrameTimeWhileTheClockIsPaused) {
    host.clock().setPaused(true);
    // The frame count goes on rising while the clock is paused, so the difference shows how many
    // frames the command ran.
    const std::uint64_t before = host.clock().frameCount();
    EXPECT_EQ(run(R"({"do": "seconds", "value": 0.5, "dt": 0.1})"), 0) << messages.str();
    // 0.5 s at 0.1 s a frame is exactly five frames; rounding in the sum must not add a sixth.
    EXPECT_EQ(host.clock().frameCount() - before, 5u);
    EXPECT_EQ(host.time(), 0.0) << "the paused clock stood still";
}

// A save that fails is no success: `pref` stops the run, an `expect` on a value held in memory
// only fails whatever it holds, and the dump says which values are not saved.
TEST(DriverSaves, FailedSaveStopsPrefFailsExpectAndShowsInTheDump) {
    // A plain file stands where the preferences' folder should be, so nothing can be created below
    // it and each save fails. The process id keeps test processes running at the same time from
    // sharing the path.
    const std::string blocked =
        ::testing::TempDir() + "gearfuse_driver_blocked_" + std::to_string(::getpid());
    // The unnamed stream closes at the end of this statement, so the file is on disk before a host
    // tries to save.
    std::ofstream(blocked) << "a file, not a folder";
    HostConfig c;
    c.assetsDir = fixturesDir();
    c.logToStderr = false;
    c.prefsPath = blocked + "/prefs.json";
    // The messages stop at the opening bracket or colon, because the system's reason for the
    // failure follows there.
    struct Case {
        const char* what;
        std::string script;
        int status;
        const char* message;
    } cases[] = {
        {"pref", R"({"do": "pref", "key": "Coin", "value": 60})", 2,
         "stdin:1: pref: could not save \"Coin\" ("},
        {"expect on a value held in memory",
         R"({"do": "call", "entity": "Counter", "component": "Counter", "op": "store", "args": [60]}
{"do": "dump", "what": ["prefs", "prefsUnsaved"]}
{"do": "expect", "path": "prefs.Coin", "equals": 60})",
         1, "stdin:3: expect prefs.Coin: expected 60, got 60 (only in memory, the save failed: "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new host for each case: the failed save leaves 60 in memory, which would otherwise
        // carry over into the next one.
        Host run(c);
        installBuiltinServices(run);
        registerDriverFixtureTypes(run.types());
        run.setSceneTable({{1, "scenes/01_driver.json"}});
        ASSERT_TRUE(run.loadScene(1));
        std::ostringstream out;
        std::ostringstream err;
        HeadlessDriver d(run, out, err);
        std::istringstream in(k.script);
        EXPECT_EQ(d.run(in), k.status);
        EXPECT_THAT(err.str(), HasSubstr(k.message));
        // The pref case stops before any dump and leaves out empty. The other dumps once before
        // its expect fails, so out is a single JSON document.
        if (!out.str().empty()) {
            json dump = json::parse(out.str());
            // The value is listed in both sections: prefs shows what memory holds, prefsUnsaved
            // which of it did not reach the disk.
            EXPECT_EQ(dump["prefs"], json({{"Coin", 60}}));
            EXPECT_EQ(dump["prefsUnsaved"], json({{"Coin", 60}}));
        }
    }
    std::filesystem::remove(blocked);
}

// A dump that cannot reach its reader stops the run.
TEST_F(Driver, DumpThatCannotBeWrittenStopsTheRun) {
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::ostringstream err;
    HeadlessDriver d(host, full, err);
    // The frames command after the dump is valid, so status 2 can come only from the failed write.
    std::istringstream in("{\"do\": \"dump\"}\n{\"do\": \"frames\", \"count\": 1}\n");
    EXPECT_EQ(d.run(in), 2);
    EXPECT_THAT(err.str(), HasSubstr("stdin:1: dump: could not write the dump (No space left on "
                                     "device)"));
}

}  // namespace
}  // namespace gf::test
