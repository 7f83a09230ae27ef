// The desktop script's "wait" and "frames": a wait goes on once the entity (and its field's value)
// is there, the seconds have passed or the sound is over, and stops the run, naming the line, when
// the frames or seconds run out or the command is malformed. The window runs the script driver's
// commands, checks and name lookups too.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "DesktopRun.h"

namespace gf::desktoptest {
namespace {

struct WaitCase {
    const char* name;
    const char* command;  // the script's second line, after a frame
    int status;
    const char* message;  // in the error output; empty when the run must succeed
    // Start in the menu and press Play first, which starts the looped music: the command is then
    // the script's sixth line.
    bool afterPlay = false;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.command;
}

class ScriptWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ScriptWait, GoesOnOrStopsWithTheLine) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const WaitCase& c = GetParam();
    std::string dir = scratchDir(std::string("wait-") + c.name);
    // The probe after the wait only runs when the wait ended as it should.
    std::string script = "{\"do\": \"frames\", \"count\": 1}\n";
    if (c.afterPlay) {
        script +=
            "{\"do\": \"pointer\", \"phase\": \"down\", \"entity\": \"PlayButton\"}\n"
            "{\"do\": \"frames\", \"count\": 1}\n"
            "{\"do\": \"pointer\", \"phase\": \"up\", \"entity\": \"PlayButton\"}\n"
            "{\"do\": \"frames\", \"count\": 2}\n";
    }
    const char* probed = c.afterPlay ? "LoadingPanel" : "Tile1";
    writeFile(dir + "/script.jsonl",
              script + c.command + "\n{\"do\": \"probe\", \"entity\": \"" + probed + "\"}\n");
    RunResult r = runGame(
        std::string(c.afterPlay ? "--scene 0" : "--scene 1") + " --script " + dir + "/script.jsonl",
        true);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
        EXPECT_NE(r.out.find(std::string("\"probe\":\"") + probed + "\""), std::string::npos)
            << r.out;
    } else {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("\"probe\""), std::string::npos) << "the script went on: " << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptWait,
    ::testing::Values(
        WaitCase{"EntityThere", R"({"do": "wait", "entity": "AttackButton", "max": 0})", 0, ""},
        WaitCase{
            "FieldEquals",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Text", "field": "text", "equals": "Level 1", "max": 30})",
            0, ""},
        WaitCase{"FramesCountNotANumber", R"({"do": "frames", "count": "many"})", 2,
                 "script.jsonl:2: frames: \"count\" must be a whole number, got \"many\""},
        WaitCase{"FramesCountHuge", R"({"do": "frames", "count": 1e12})", 2,
                 "script.jsonl:2: frames: \"count\" must be a whole number, got 1000000000000.0"},
        WaitCase{"CountPastTheDoubleRange", R"({"do": "frames", "count": 1e999})", 2,
                 "script.jsonl:2: not a JSON object (number overflow parsing '1e999')"},
        WaitCase{"PointerPastTheFloatRange",
                 R"({"do": "pointer", "phase": "down", "x": 1e300, "y": 1})", 2,
                 "script.jsonl:2: pointer: \"x\" is too large, got 1e+300"},
        WaitCase{"ResizePastInt", R"({"do": "resize", "width": 1e10, "height": 5})", 2,
                 "script.jsonl:2: resize: \"width\" and \"height\" must be whole numbers"},
        WaitCase{"NoSuchEntity", R"({"do": "wait", "entity": "Nobody", "max": 5})", 2,
                 "script.jsonl:2: wait: still waiting after 5 frames"},
        WaitCase{
            "FieldNeverEquals",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Text", "field": "text", "equals": "Level 9", "max": 3})",
            2, "script.jsonl:2: wait: still waiting after 3 frames"},
        WaitCase{
            "NoSuchComponent",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Slider", "field": "text", "equals": "Level 1", "max": 3})",
            2, "script.jsonl:2: wait: still waiting after 3 frames"},
        WaitCase{
            "FieldWithoutValue",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Text", "field": "text"})", 2,
            "script.jsonl:2: wait: \"wait\" needs"},
        WaitCase{"NegativeMax", R"({"do": "wait", "entity": "AttackButton", "max": -1})", 2,
                 "script.jsonl:2: wait: \"max\" must be"},
        WaitCase{"Seconds", R"({"do": "wait", "seconds": 0.2})", 0, ""},
        WaitCase{"ZeroSeconds", R"({"do": "wait", "seconds": 0})", 2,
                 "script.jsonl:2: wait: \"seconds\" must be a number above 0"},
        WaitCase{"TooManySeconds", R"({"do": "wait", "seconds": 601})", 2,
                 "script.jsonl:2: wait: \"seconds\" must be a number above 0 and at most 600"},
        WaitCase{"SecondsAndEntity", R"({"do": "wait", "seconds": 1, "entity": "AttackButton"})", 2,
                 "script.jsonl:2: wait: \"wait\" needs one of"},
        WaitCase{"NoSoundPlaying", R"({"do": "wait", "sound": "pop"})", 0, ""},
        WaitCase{"SoundNotAName", R"({"do": "wait", "sound": 3})", 2,
                 "script.jsonl:2: wait: \"sound\" must be a clip name"},
        // No frames run meanwhile: the loading panel (2.5 s of game time) is still up after 3 s.
        WaitCase{"SecondsRunNoFrames", R"({"do": "wait", "seconds": 3})", 0, "", true},
        WaitCase{"ClickIsOver", R"({"do": "wait", "sound": "click", "max_seconds": 30})", 0, "",
                 true},
        WaitCase{"LoopedMusicNeverEnds", R"({"do": "wait", "sound": "music", "max_seconds": 0.5})",
                 2, "script.jsonl:6: wait: \"music\" still playing after 0.5 seconds", true},
        // The window runs the driver's own commands and lookups: NAME#k is the k-th active entity
        // of that name (the level has five ScoutModels), anything else after # is part of a name.
        WaitCase{"KthOfAName", R"({"do": "wait", "entity": "ScoutModel#4", "max": 0})", 0, ""},
        WaitCase{"KthPastTheLast", R"({"do": "wait", "entity": "ScoutModel#5", "max": 2})", 2,
                 "script.jsonl:2: wait: still waiting after 2 frames"},
        WaitCase{"HashWithoutANumber", R"({"do": "probe", "entity": "ScoutModel#x"})", 2,
                 "script.jsonl:2: probe: no active entity named \"ScoutModel#x\""},
        WaitCase{"Expect", R"({"do": "expect", "path": "scene", "equals": 1})", 0, ""},
        WaitCase{"ExpectFails", R"({"do": "expect", "path": "scene", "equals": 3})", 1,
                 "script.jsonl:2: expect scene: expected 3, got 1"},
        WaitCase{"Dump", R"({"do": "dump", "what": []})", 0, ""},
        WaitCase{"UnknownField", R"({"do": "frames", "count": 1, "cuont": 2})", 2,
                 "script.jsonl:2: frames: unknown field \"cuont\""},
        WaitCase{"AxisFromTheMouseOnly", R"({"do": "axis", "name": "Mouse X", "value": 1})", 2,
                 "script.jsonl:2: axis: the window takes \"Mouse X\" from the mouse"},
        WaitCase{"TouchDevice",
                 R"({"do": "pointer", "phase": "move", "x": 1, "y": 1, "device": "touch"})", 0, ""},
        WaitCase{"UnknownDevice",
                 R"({"do": "pointer", "phase": "down", "x": 1, "y": 1, "device": "pen"})", 2,
                 "script.jsonl:2: pointer: \"device\" must be mouse or touch"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf::desktoptest
