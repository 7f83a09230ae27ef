// The reset dialog in the window under Xvfb, tapped with the mouse (SDL events, the path a
// player's mouse takes) at the centres of its buttons, which lie over the settings panel's own
// buttons: "No" closes the dialog and keeps the progress, "Yes, reset" clears it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "DesktopRun.h"

namespace gf::desktoptest {
namespace {

nlohmann::json readPrefs(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ResetDialogWindow, TheMouseAnswersTheDialogWhereItsButtonsAreDrawn) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const std::string dir = scratchDir("reset_dialog");
    struct Case {
        const char* answer;
        // After the answer: what must come back on screen (a wait fails the run if it never
        // does), and whether the stored progress is still there.
        std::string then;
        bool progressKept;
    };
    const Case cases[] = {
        // "No" closes the dialog: the settings panel's Close is reachable again and closes it.
        {"ResetNo",
         tapLines("ResumeButton") +
             "{\"do\": \"wait\", \"entity\": \"SettingsButton\", \"max\": 30}\n",
         true},
        // "Yes, reset" clears the progress and starts the menu over.
        {"ResetYes", "{\"do\": \"wait\", \"entity\": \"PlayButton\", \"max\": 30}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string prefs = dir + "/" + c.answer + ".json";
        writeFile(prefs, R"({"Coin": 500, "level": 3, "levelnum": 3})");
        const std::string script = dir + "/" + c.answer + ".jsonl";
        writeFile(script, "{\"do\": \"frames\", \"count\": 5}\n" + tapLines("SettingsButton") +
                              tapLines("ResetButton") + "{\"do\": \"probe\", \"entity\": \"" +
                              c.answer + "\"}\n" + tapLines(c.answer) + c.then +
                              "{\"do\": \"screenshot\", \"file\": \"" + dir + "/" + c.answer +
                              ".png\"}\n");
        RunResult run = runGame("--ads none --script " + script, true, prefs);
        ASSERT_EQ(run.status, 0) << run.err;
        nlohmann::json stored = readPrefs(prefs);
        ASSERT_TRUE(stored.is_object()) << "the preference file is unreadable";
        EXPECT_EQ(stored.contains("Coin"), c.progressKept) << stored.dump();
        EXPECT_EQ(stored.contains("level"), c.progressKept) << stored.dump();
    }
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace gf::desktoptest
