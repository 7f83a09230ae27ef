// A crash at any save never tears the player's progress: a full scripted run and a reset are
// stopped at every change the preference store makes on disk (each write and each rename), and
// whatever file each stop leaves behind must hold values that the same run, never stopped, holds
// between two of its lines (when every action it took is done). The keys of one action (next
// level's two counters, reset's three keys) land in one replace, so no stop can leave a level
// number that no longer matches its level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "TestPaths.h"
#include "app/AppOptions.h"
#include "app/Launcher.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/prefs/PreferenceStore.h"
#include "host/prefs/SalvagedPrefs.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/script/ServiceCommands.h"

namespace gf::test {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveKill : public ::testing::Test {
  protected:
    SaveKill() { fs::create_directories(dir); }
    ~SaveKill() override { fs::remove_all(dir); }

    // What the file holds now, as the next start reads it (without the start's tidying up, so
    // that it can look in the middle of a save).
    Values onDisk() { return SalvagedPrefs::read(slurp(file)).values; }
    // What the next start finds, after a stop: it must not even need to warn.
    Values nextStart() {
        Log quiet;
        quiet.setEcho(false);
        LogCapture lines(quiet);
        Values found = PreferenceStore(quiet, file).all();
        for (const auto& line : lines.lines()) {
            EXPECT_THAT(line, ::testing::HasSubstr("temporary file of an interrupted save"));
        }
        return found;
    }
    void startWith(const std::string& text) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!text.empty()) {
            std::ofstream(file) << text;
        }
    }

    // Plays `script` from `scene` as `gearfuse --headless` does. Before each disk change the
    // probe is called with its number (from 1), after each line `afterLine` with the values the
    // game holds; the run's exit status is returned.
    int play(const std::string& script, int scene, const std::function<void(int)>& probe,
             const std::function<void(const Values&)>& afterLine = {}) {
        AppOptions options;
        options.prefs = file;
        options.scene = scene;
        HostConfig config = hostConfig(options, "");
        config.logToStderr = false;
        Host host(config);
        installBuiltinServices(host);
        int steps = 0;
        host.prefs().setDiskProbe([&](const char*) { probe(++steps); });
        std::ostringstream dumps;
        std::ostringstream messages;
        HeadlessDriver driver(host, dumps, messages, options.dt);
        installBuiltinHeadlessServices(host);
        addBuiltinServiceCommands(driver);
        setUpHost(host, options, &driver);
        host.discoverScenes();
        spawnRunServices(host);
        if (!host.loadScene(scene)) {
            return -1;
        }
        std::istringstream in(script);
        std::string line;
        for (std::size_t number = 1; std::getline(in, line); ++number) {
            int status = driver.runLine(line, number);
            if (status >= 0) {
                ADD_FAILURE() << messages.str();
                return status;
            }
            if (afterLine) {
                afterLine(host.prefs().all());
            }
        }
        return 0;
    }

    // The states the unstopped run is in between its lines, when every action it took is
    // done, in order; and the number of disk changes it makes.
    std::pair<std::vector<Values>, int> reference(const std::string& start,
                                                  const std::string& script, int scene) {
        startWith(start);
        std::vector<Values> states{onDisk()};
        int steps = 0;
        EXPECT_EQ(play(
                      script, scene, [&](int n) { steps = n; },
                      [&](const Values& now) {
                          if (now != states.back()) {
                              states.push_back(now);
                          }
                      }),
                  0);
        EXPECT_EQ(onDisk(), states.back()) << "the run ends with its values saved";
        return {states, steps};
    }

    // Stops a child at disk change `stop` (kill -9 there would leave the same file) and returns
    // what the next start finds.
    Values stoppedAt(const std::string& start, const std::string& script, int scene, int stop) {
        startWith(start);
        pid_t child = ::fork();
        if (child == 0) {
            play(script, scene, [&](int n) {
                if (n == stop) {
                    ::_exit(0);
                }
            });
            ::_exit(1);  // the run ended before that change
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stop " << stop;
        return nextStart();
    }

    void everyStopLeavesAReachableState(const std::string& start, const std::string& script,
                                        int scene) {
        auto [states, steps] = reference(start, script, scene);
        ASSERT_GT(steps, 0);
        std::set<Values> reachable(states.begin(), states.end());
        for (int stop = 1; stop <= steps; ++stop) {
            SCOPED_TRACE("stopped before disk change " + std::to_string(stop) + " of " +
                         std::to_string(steps));
            Values left = stoppedAt(start, script, scene, stop);
            EXPECT_EQ(reachable.count(left), 1u) << ::testing::PrintToString(left);
            // The file and the lock file of the one game on it.
            for (const auto& entry : fs::directory_iterator(dir)) {
                EXPECT_THAT(entry.path().filename().string(),
                            ::testing::AnyOf("prefs.json", "prefs.json.lock"))
                    << "left behind after a start";
            }
        }
    }

    std::string dir =
        fs::temp_directory_path().string() + "/gearfuse_savekill_" + std::to_string(::getpid());
    std::string file = dir + "/prefs.json";
};

TEST_F(SaveKill, FullRunLeavesOnlyStatesTheRunReaches) {
    everyStopLeavesAReachableState("", slurp(sourceDir() + "/tests/e2e/full_run.jsonl"), 0);
}

TEST_F(SaveKill, ResetLeavesAllOfTheProgressOrNone) {
    const std::string reset = R"({"do": "frames", "count": 2}
{"do": "press", "entity": "SettingsButton"}
{"do": "frames", "count": 1}
{"do": "press", "entity": "ResetButton"}
{"do": "frames", "count": 1}
{"do": "press", "entity": "ResetYes"}
{"do": "frames", "count": 2}
{"do": "expect", "path": "prefs.RemoveAds", "equals": 1}
)";
    const std::string start = R"({"Coin": 160, "level": 3, "levelnum": 3, "RemoveAds": 1})";
    auto [states, steps] = reference(start, reset, 0);
    EXPECT_EQ(states.back(), (Values{{"RemoveAds", 1}}));
    everyStopLeavesAReachableState(start, reset, 0);
}

}  // namespace
}  // namespace gf::test
