// The save notice in the window under Xvfb, with the file calls on the save failing
// (tests/faults/io_faults.cpp): a save that fails shows its cause on screen and ends the run with
// a status that says so, unless a later save worked; a file that cannot be read is said so on
// screen, played on in memory and never written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesktopRun.h"
#include "TestPaths.h"

namespace gf::desktoptest {
namespace {

std::string notice(const std::string& text) {
    return text.empty()
               ? "{\"do\": \"expect\", \"path\": \"entity.SaveNoticeText.active\", \"equals\": "
                 "false}\n"
               : "{\"do\": \"expect\", \"path\": \"entity.SaveNoticeText.components.Text.text\", "
                 "\"equals\": \"" +
                     text + "\"}\n";
}

TEST(SaveNoticeWindow, TroubleWithTheSaveIsShownAndEndsTheRunWithItsStatus) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const std::string dir = scratchDir("save_notice");
    const std::string full = "Progress could not be saved: the disk is full";
    const std::string unread =
        "Saved progress could not be read: the disk reported an error. It is kept as it is; this "
        "game is not saved.";
    const std::string inUse = "Another Gearfuse game is using this save. This game is not saved.";
    const struct {
        const char* what;
        const char* at;
        int error;
        int times;
        std::string then;  // after the first tap on the sound switch
        int status;
        std::string stored;
    } cases[] = {
        {"a full disk", "write", ENOSPC, -1, notice(full), 2, R"({"Coin": 900})"},
        {"a full disk that clears", "write", ENOSPC, 1,
         notice(full) + tapLines("SoundButton") + notice(""), 0, "{\"Coin\":900,\"Sound\":1}\n"},
        {"a file that cannot be read", "open", EIO, -1, notice(unread), 2, R"({"Coin": 900})"},
        // Another game holds the file's lock, as a running game does (tests/headless runs two).
        {"a file another game is using", "", 0, -1, notice(inUse), 2, R"({"Coin": 900})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string prefs = dir + "/prefs.json";
        writeFile(prefs, R"({"Coin": 900})");
        const std::string script = dir + "/run.jsonl";
        const std::string shot = dir + "/" + std::string(c.at) + std::to_string(c.times) + ".png";
        writeFile(script,
                  "{\"do\": \"resize\", \"width\": 390, \"height\": 844}\n"
                  "{\"do\": \"frames\", \"count\": 5}\n" +
                      (std::string(c.at) == "open" ? notice(unread)
                       : *c.at == '\0'             ? notice(inUse)
                                                   : notice("")) +
                      tapLines("SettingsButton") + tapLines("SoundButton") + c.then +
                      "{\"do\": \"screenshot\", \"file\": \"" + shot + "\"}\n");
        std::string env = "GEARFUSE_FAULT_PATH=" + prefs + " GEARFUSE_FAULT_AT=" + c.at +
                          " GEARFUSE_FAULT_ERRNO=" + std::to_string(c.error) +
                          (c.times >= 0 ? " GEARFUSE_FAULT_TIMES=" + std::to_string(c.times) : "") +
                          " LD_PRELOAD=" + gf::test::ioFaultsLibrary();
        int held = -1;
        if (*c.at == '\0') {
            env.clear();
            held = ::open((prefs + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
        RunResult run = runGame("--ads none --script " + script, true, prefs, env);
        if (held >= 0) {
            ::close(held);
        }
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            EXPECT_NE(run.err.find("gearfuse: progress not saved in " + prefs), std::string::npos)
                << run.err;
        }
        EXPECT_EQ(readFile(prefs), c.stored);
        EXPECT_FALSE(std::filesystem::exists(prefs + ".damaged-1"));
        std::filesystem::remove(prefs);
    }
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace gf::desktoptest
