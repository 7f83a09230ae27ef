// A game played in the window with the mouse under Xvfb is recorded (--record and the settings'
// "Save replay"), and the headless game plays the recording to the same end: the same scenes,
// the same preferences (coins, level, stars) as the window left in its save file, the same dumps
// on every playback; a recording with one tap moved fails at the frame where the game went
// another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DesktopRun.h"
#include "TestPaths.h"
#include "XvfbServer.h"

namespace gf::desktoptest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l + "\n";
    }
    return out;
}

class ReplayWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!haveXvfb()) {
            return;
        }
        dir_ = scratchDir("replay");
        std::string script =
            readFile(gf::test::sourceDir() + "/tests/desktop/fixtures/replay_game.jsonl");
        script = std::regex_replace(script, std::regex("REPLAY_DIR"), dir_);
        writeFile(dir_ + "/game.jsonl", script);
        fs::create_directories(dir_ + "/save");
        window_ = new RunResult(
            runGame("--script " + dir_ + "/game.jsonl --record " + dir_ + "/recorded.jsonl", true,
                    dir_ + "/save/prefs.json"));
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
        if (!dir_.empty() && !::testing::UnitTest::GetInstance()->Failed()) {
            fs::remove_all(dir_);
        }
    }
    void SetUp() override {
        if (window_ == nullptr) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_EQ(window_->status, 0) << window_->err;
        recorded_ = readFile(dir_ + "/recorded.jsonl");
        ASSERT_FALSE(recorded_.empty()) << "--record wrote nothing";
    }
    // Plays `replay` headless; `extra` lines run after it.
    static RunResult playBack(const std::string& name, const std::string& replay,
                              const std::string& extra = "") {
        std::string path = dir_ + "/" + name;
        writeFile(path, replay + extra);
        return runGame("--headless --script " + path, false);
    }
    static std::string dir_;
    static RunResult* window_;
    std::string recorded_;
};

std::string ReplayWindow::dir_;
RunResult* ReplayWindow::window_ = nullptr;

TEST_F(ReplayWindow, TheHeaderNamesWhereTheRunStartedAndTheEndIsWhereTheWindowLeftIt) {
    std::vector<std::string> lines = linesOf(recorded_);
    ASSERT_GE(lines.size(), 3u);
    json header = json::parse(lines[1]);
    EXPECT_EQ(header["do"], "replay");
    EXPECT_EQ(header["platform"], "window");
    EXPECT_EQ(header["seed"], 1);
    EXPECT_EQ(header["screen"], json::array({720, 1280}));
    EXPECT_EQ(header["scene"], 0);
    EXPECT_EQ(header["prefs"], json::object()) << "a new player's save file";
    EXPECT_FALSE(header["build"].get<std::string>().empty());
    EXPECT_EQ(header["assets"].get<std::string>().size(), 16u);
    // The window's mouse: taps as pointer lines, the interstitials closed as ad lines.
    EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("\"phase\": \"down\"") != std::string::npos;
                            }),
              10);
    EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("\"action\": \"close\"") != std::string::npos;
                            }),
              2);

    json end = json::parse(lines.back());
    EXPECT_EQ(end["do"], "saw");
    EXPECT_EQ(end["end"], true);
    EXPECT_EQ(end["scene"], 2) << "level 2 again, from the map";
    // What the window's save file holds is what the recording saw at its end.
    json saved = json::parse(readFile(dir_ + "/save/prefs.json"));
    EXPECT_EQ(end["prefs"], saved);
    EXPECT_EQ(saved["level"], 2) << "level 1 won, level 2 lost";
    EXPECT_EQ(saved["Coin"], 50) << "the purchase spent the purse, the win paid 50";
    EXPECT_EQ(saved["stars1"], 3);
}

TEST_F(ReplayWindow, TheHeadlessGamePlaysItToTheSameEndAndTheSameDumpsEveryTime) {
    // Every section but the log: the ad network's notifications come on its own thread, as a
    // real network's do, so its lines fall in among the game's in an order of their own.
    const std::string dump =
        "{\"do\": \"dump\", \"what\": [\"entities\", \"prefs\", \"prefsUnsaved\", "
        "\"audio\", \"gui\", \"ads\"]}\n";
    RunResult first = playBack("play1.jsonl", recorded_, dump);
    ASSERT_EQ(first.status, 0) << first.err;
    RunResult second = playBack("play2.jsonl", recorded_, dump);
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out) << "two playbacks of one replay dumped differently";
    json state = json::parse(first.out);
    EXPECT_EQ(state["scene"], 2);
    EXPECT_EQ(state["prefs"], json::parse(readFile(dir_ + "/save/prefs.json")));
    EXPECT_EQ(state["frame"], json::parse(linesOf(recorded_).back())["frame"]);
}

TEST_F(ReplayWindow, SaveReplayWritesBesideTheSaveFileAndSaysWhere) {
    std::string saved;
    for (const auto& entry : fs::directory_iterator(dir_ + "/save")) {
        std::string name = entry.path().filename().string();
        if (name.rfind("replay-", 0) == 0 && name.find("crash") == std::string::npos) {
            saved = entry.path().string();
        }
    }
    ASSERT_FALSE(saved.empty()) << "no replay-*.jsonl beside the save file";
    EXPECT_NE(window_->err.find("replay saved: " + saved), std::string::npos) << window_->err;
    RgbaImage picture = loadPng(dir_ + "/saved.png");
    EXPECT_GT(picture.width, 0) << "the panel with its note was not drawn";
    // It ends where the player pressed the button, and plays back to there.
    RunResult played = playBack("saved-copy.jsonl", readFile(saved));
    EXPECT_EQ(played.status, 0) << played.err;
}

TEST_F(ReplayWindow, ATapMovedOffItsButtonFailsAtTheFrameTheGameWentAnotherWay) {
    std::vector<std::string> lines = linesOf(recorded_);
    // The purchase: the tap whose frame spent the purse (Coin 10 -> 0).
    std::size_t buyDown = 0;
    std::uint64_t buyFrame = 0;
    for (std::size_t i = 0; i < lines.size() && buyFrame == 0; ++i) {
        if (lines[i].find("\"phase\": \"down\"") != std::string::npos) {
            buyDown = i;
        }
        if (lines[i].find("\"do\": \"saw\"") != std::string::npos &&
            lines[i].find("\"Coin\":0") != std::string::npos) {
            buyFrame = json::parse(lines[i])["frame"].get<std::uint64_t>();
        }
    }
    ASSERT_NE(buyFrame, 0u) << "no frame spent the purse";
    json down = json::parse(lines[buyDown]);
    down["y"] = 300;  // the same tap, high above the buy button, on the board's far side
    lines[buyDown] = down.dump();
    RunResult moved = playBack("moved.jsonl", joined(lines));
    EXPECT_EQ(moved.status, 1) << moved.err;
    EXPECT_NE(moved.err.find("replay: frame " + std::to_string(buyFrame) + " differs first: "),
              std::string::npos)
        << moved.err;
}

// A window that crashes (here a SIGSEGV from outside, while its script waits in wall time) writes
// what it recorded beside its save file, says where, and dies of the signal as it would have.
TEST(ReplayCrash, AWindowThatCrashesLeavesItsReplayBesideTheSaveFile) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    XvfbServer server;
    ASSERT_FALSE(server.display().empty()) << server.error();
    std::string dir = scratchDir("replay-crash");
    writeFile(dir + "/script.jsonl",
              "{\"do\": \"frames\", \"count\": 5}\n"
              "{\"do\": \"pointer\", \"phase\": \"down\", \"x\": 100, \"y\": 100}\n"
              "{\"do\": \"frames\", \"count\": 1}\n"
              "{\"do\": \"pointer\", \"phase\": \"up\", \"x\": 100, \"y\": 100}\n"
              "{\"do\": \"frames\", \"count\": 3}\n"
              "{\"do\": \"probe\", \"entity\": \"PlayButton\"}\n"
              "{\"do\": \"wait\", \"seconds\": 120}\n");
    const std::string out = dir + "/out";
    const std::string err = dir + "/err";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("WAYLAND_DISPLAY");
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::string prefs = dir + "/prefs.json";
        std::string script = dir + "/script.jsonl";
        ::execl(gf::test::gameBinary().c_str(), gf::test::gameBinary().c_str(), "--prefs",
                prefs.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The probe is printed once the frames after the tap have run: they are in the recording.
    bool reached = false;
    for (int i = 0; i < 2400 && !reached; ++i) {
        reached = readFile(out).find("\"probe\"") != std::string::npos;
        if (!reached) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_TRUE(reached) << readFile(err);
    ::kill(pid, SIGSEGV);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // It dies of the signal; under a sanitizer, whose handler it hands the signal on to, that
    // handler's report ends it with a failure status instead.
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                (WIFEXITED(status) && WEXITSTATUS(status) != 0))
        << status;

    std::string crash;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("replay-crash-", 0) == 0) {
            crash = entry.path().string();
        }
    }
    ASSERT_FALSE(crash.empty()) << "no replay-crash-*.jsonl beside the save file\n"
                                << readFile(err);
    EXPECT_NE(readFile(err).find("the replay of this run is in " + crash), std::string::npos)
        << readFile(err);
    std::string replay = readFile(crash);
    EXPECT_NE(replay.find("\"phase\": \"up\", \"x\": 100, \"y\": 100"), std::string::npos)
        << replay;
    EXPECT_EQ(linesOf(replay).back(), "# the game crashed here");
    RunResult played = runGame("--headless --script " + crash, false);
    EXPECT_EQ(played.status, 0) << played.err;
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace gf::desktoptest
