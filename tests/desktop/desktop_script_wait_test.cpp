// The desktop script's "wait" and "frames": it goes on once the entity (and its field's value) is
// there, and stops the run, naming the line, when the frames run out or the command is malformed.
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
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.command;
}

class ScriptWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ScriptWait, GoesOnOrStopsWithTheLine) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const WaitCase& c = GetParam();
    std::string dir = scratchDir(std::string("wait-") + c.name);
    // The probe after the wait only runs when the wait ended as it should.
    writeFile(dir + "/script.jsonl", std::string("{\"do\": \"frames\", \"count\": 1}\n") +
                                         c.command +
                                         "\n{\"do\": \"probe\", \"entity\": \"Tile1\"}\n");
    RunResult r = runGame("--scene 1 --script " + dir + "/script.jsonl", true);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
        EXPECT_NE(r.out.find("\"probe\":\"Tile1\""), std::string::npos) << r.out;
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
                 "script line 2: \"count\" must be a whole number of frames from 0 to 1000000"},
        WaitCase{"FramesCountHuge", R"({"do": "frames", "count": 1e12})", 2,
                 "script line 2: \"count\" must be a whole number of frames"},
        WaitCase{"NoSuchEntity", R"({"do": "wait", "entity": "Nobody", "max": 5})", 2,
                 "script line 2: still waiting after 5 frames"},
        WaitCase{
            "FieldNeverEquals",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Text", "field": "text", "equals": "Level 9", "max": 3})",
            2, "script line 2: still waiting after 3 frames"},
        WaitCase{
            "NoSuchComponent",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Slider", "field": "text", "equals": "Level 1", "max": 3})",
            2, "script line 2: still waiting after 3 frames"},
        WaitCase{
            "FieldWithoutValue",
            R"({"do": "wait", "entity": "LevelNumText", "component": "Text", "field": "text"})", 2,
            "script line 2: \"wait\" needs"},
        WaitCase{"NegativeMax", R"({"do": "wait", "entity": "AttackButton", "max": -1})", 2,
                 "script line 2: \"max\" must be"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf::desktoptest
