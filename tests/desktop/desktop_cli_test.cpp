// The command line of the windowed game: help, a bad flag, a missing scene and no display all
// end with a clear message and a failing status instead of a silent or invisible run.
#include <gtest/gtest.h>

#include "DesktopRun.h"

namespace gf::desktoptest {
namespace {

struct CliCase {
    const char* name;
    const char* args;
    int status;
    const char* says;  // in standard output or error
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name << ": gearfuse " << c.args;
}

class DesktopCli : public ::testing::TestWithParam<CliCase> {};

TEST_P(DesktopCli, AnswersClearly) {
    const CliCase& c = GetParam();
    RunResult r = runGame(c.args, false);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DesktopCli,
    ::testing::Values(CliCase{"help", "--help", 0, "--screenshot"},
                      CliCase{"unknown_flag", "--bogus", 2, "--bogus"},
                      CliCase{"frames_not_a_number", "--frames many", 2, "--frames"},
                      CliCase{"screenshot_needs_the_window", "--headless --screenshot x.png", 2,
                              "--headless"},
                      CliCase{"missing_scene", "--scene 77", 2, "no scene with index 77"},
                      CliCase{"no_display", "--scene 0 --frames 1", 1, "--headless"}),
    [](const ::testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf::desktoptest
