// Recorded games in-process: what the recorder writes as the back end feeds the game, that a
// fresh run plays it back through, the first frame at which a playback goes another way, the
// size limit, and the replay lines a run refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DriverFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/script/ReplayHeader.h"
#include "platform/script/ReplayRecorder.h"
#include "platform/script/ScriptDriver.h"

namespace gf::test {
namespace {

using ::testing::HasSubstr;

// A driver fixture run whose recorder (when asked for) starts before its scene loads, as the
// window's does.
struct ReplayRun {
    explicit ReplayRun(bool record, std::size_t mostBytes = ReplayRecorder::kMostBytes)
        : host(driverHostConfig()) {
        installBuiltinServices(host);
        registerDriverFixtureTypes(host.types());
        host.setSceneTable({{1, "scenes/01_driver.json"}});
        if (record) {
            recorder = &host.addService(std::make_unique<ReplayRecorder>(
                host, ReplayRecorder::Identity{"test build", "window", "fill"}, mostBytes));
            recorder->start(1);
        }
        EXPECT_TRUE(host.loadScene(1));
    }
    int play(const std::string& script) {
        ScriptDriver driver(host, dumps, messages);
        std::istringstream in(script);
        return driver.run(in, "replay.jsonl");
    }
    Host host;
    ReplayRecorder* recorder = nullptr;
    std::ostringstream dumps;
    std::ostringstream messages;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

const char* const kGame =
    "{\"do\": \"frames\", \"count\": 2}\n"
    "{\"do\": \"pointer\", \"phase\": \"down\", \"x\": 10.5, \"y\": 20}\n"
    "{\"do\": \"axis\", \"name\": \"Mouse X\", \"value\": 0}\n"
    "{\"do\": \"axis\", \"name\": \"Mouse ScrollWheel\", \"value\": 0.3}\n"
    "{\"do\": \"frames\", \"count\": 1}\n"
    "{\"do\": \"pointer\", \"phase\": \"up\", \"x\": 10.5, \"y\": 20}\n"
    "{\"do\": \"frames\", \"count\": 3, \"dt\": 0.05}\n"
    "{\"do\": \"resize\", \"width\": 390, \"height\": 844}\n"
    "{\"do\": \"frames\", \"count\": 1}\n";

TEST(Replay, TheRecorderWritesWhatTheGameWasFedAndAFreshRunPlaysItToTheSameEnd) {
    ReplayRun recorded(true);
    ASSERT_EQ(recorded.play(kGame), 0) << recorded.messages.str();
    std::string replay = recorded.recorder->script();
    std::vector<std::string> lines = linesOf(replay);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].front(), '#');
    EXPECT_THAT(lines[1], HasSubstr("\"do\":\"replay\""));
    EXPECT_THAT(lines[1], HasSubstr("\"screen\":[720,1280]"));
    // The input as the game took it, frames of one time sharing a line (the first frame, which
    // saw the scene load, has a state line after it), an axis of 0 left out.
    std::vector<std::string> fed;
    for (const std::string& l : lines) {
        if (l.find("\"saw\"") == std::string::npos && l.front() == '{' &&
            l.find("\"replay\"") == std::string::npos) {
            fed.push_back(l);
        }
    }
    EXPECT_THAT(fed,
                ::testing::ElementsAre(
                    "{\"do\": \"frames\", \"count\": 1, \"dt\": 0.0166666675}",
                    "{\"do\": \"frames\", \"count\": 1, \"dt\": 0.0166666675}",
                    "{\"do\": \"pointer\", \"phase\": \"down\", \"x\": 10.5, \"y\": 20}",
                    "{\"do\": \"axis\", \"name\": \"Mouse ScrollWheel\", \"value\": 0.300000012}",
                    "{\"do\": \"frames\", \"count\": 1, \"dt\": 0.0166666675}",
                    "{\"do\": \"pointer\", \"phase\": \"up\", \"x\": 10.5, \"y\": 20}",
                    "{\"do\": \"frames\", \"count\": 3, \"dt\": 0.0500000007}",
                    "{\"do\": \"resize\", \"width\": 390, \"height\": 844}",
                    "{\"do\": \"frames\", \"count\": 1, \"dt\": 0.0166666675}"));
    EXPECT_THAT(lines.back(), HasSubstr("\"frame\": 7"));
    EXPECT_THAT(lines.back(), HasSubstr("\"end\": true"));

    ReplayRun played(false);
    EXPECT_EQ(played.play(replay + "{\"do\": \"dump\", \"what\": [\"entities\"]}\n"), 0)
        << played.messages.str();
    ReplayRun again(false);
    ASSERT_EQ(again.play(replay + "{\"do\": \"dump\", \"what\": [\"entities\"]}\n"), 0);
    EXPECT_EQ(played.dumps.str(), again.dumps.str());
    EXPECT_EQ(played.host.screenSize(), Vec2(390.0f, 844.0f));
}

TEST(Replay, APlaybackThatGoesAnotherWayFailsAtItsFirstFrame) {
    // The recorded run stored a preference at frame 3 that no input caused (a script's `pref`,
    // as a fault of the game would): its playback lacks it from that frame on.
    ReplayRun recorded(true);
    ASSERT_EQ(recorded.play("{\"do\": \"frames\", \"count\": 3}\n"
                            "{\"do\": \"pref\", \"key\": \"Coin\", \"value\": 40}\n"
                            "{\"do\": \"frames\", \"count\": 4}\n"),
              0);
    std::string replay = recorded.recorder->script();
    ReplayRun played(false);
    EXPECT_EQ(played.play(replay), ScriptDriver::kExpectFailed);
    EXPECT_THAT(played.messages.str(),
                HasSubstr("replay: frame 4 differs first: prefs.Coin: recorded 40, got none"));

    // The other way round: the playback stores one the recording never saw, in a run of frames
    // with no line of its own; the fault is named at the frame it happened, not at the end.
    ReplayRun quiet(true);
    ASSERT_EQ(quiet.play("{\"do\": \"frames\", \"count\": 10}\n"), 0);
    std::vector<std::string> lines = linesOf(quiet.recorder->script());
    std::string doctored;
    for (const std::string& l : lines) {
        if (l.find("\"count\": 9") != std::string::npos) {
            doctored +=
                "{\"do\": \"frames\", \"count\": 4, \"dt\": 0.0166666675}\n"
                "{\"do\": \"pref\", \"key\": \"level\", \"value\": 3}\n"
                "{\"do\": \"frames\", \"count\": 5, \"dt\": 0.0166666675}\n";
        } else {
            doctored += l + "\n";
        }
    }
    ReplayRun off(false);
    EXPECT_EQ(off.play(doctored), ScriptDriver::kExpectFailed) << doctored;
    EXPECT_THAT(off.messages.str(), HasSubstr("replay: frame 6 differs first: prefs.level: "
                                              "recorded none, got 3"));
}

TEST(Replay, AFullRecordingStopsWithTheStateOfItsLastFrameAndStillPlaysBack) {
    ReplayRun recorded(true, 2048);
    std::string taps;
    for (int i = 0; i < 60; ++i) {
        taps += "{\"do\": \"pointer\", \"phase\": \"move\", \"x\": " + std::to_string(i) +
                ", \"y\": 5}\n{\"do\": \"frames\", \"count\": 1}\n";
    }
    ASSERT_EQ(recorded.play(taps), 0);
    ASSERT_TRUE(recorded.recorder->full());
    std::string replay = recorded.recorder->script();
    EXPECT_LT(replay.size(), 2048u + 512u);
    EXPECT_THAT(replay, HasSubstr("\"end\": true"));
    EXPECT_THAT(replay, HasSubstr("# the recording stopped here"));
    ReplayRun played(false);
    EXPECT_EQ(played.play(replay), 0) << played.messages.str();
    EXPECT_LT(played.host.clock().frameCount(), 60u);
}

TEST(Replay, DamagedOrMisplacedReplayLinesAreRefused) {
    const std::string header =
        "{\"do\": \"replay\", \"format\": 1, \"build\": \"b\", \"platform\": \"window\", "
        "\"assets\": \"x\", \"seed\": 1, \"screen\": [720, 1280], \"scene\": 1, \"ads\": "
        "\"fill\", \"prefs\": {}}\n";
    const std::string saw =
        "{\"do\": \"saw\", \"frame\": 1, \"scene\": 1, \"loads\": 1, \"made\": 0, \"draws\": 0, "
        "\"prefs\": {}}\n";
    struct Case {
        std::string script;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"{\"do\": \"frames\", \"count\": 1}\n" + saw, 2,
         "saw: a \"saw\" line needs the replay's header"},
        {"{\"do\": \"frames\", \"count\": 1}\n" + header, 2,
         "replay: a replay's header comes before its first frame"},
        {header + header, 2, "replay: a replay's header comes before its first frame"},
        {std::string("{\"do\": \"replay\", \"format\": 2}\n"), 2,
         "replay: the replay is of format 2; this game reads up to 1"},
        {std::string("{\"do\": \"replay\", \"format\": 1, \"build\": \"b\", \"platform\": \"p\", "
                     "\"assets\": \"x\", \"seed\": 9, \"screen\": [720, 1280], \"scene\": 1, "
                     "\"ads\": \"fill\", \"prefs\": {}}\n"),
         2, "the recording started with seed 9 on a 720x1280 screen"},
        {header + "{\"do\": \"frames\", \"count\": 2}\n" + saw, 1,
         "replay: the playback is at frame 2, the line was recorded after frame 1"},
        {header + "{\"do\": \"frames\", \"count\": 1}\n" +
             "{\"do\": \"saw\", \"frame\": 1, \"scene\": 1, \"loads\": 1, \"made\": 0, "
             "\"draws\": 0, \"prefs\": {\"Coin\": 1.5}}\n",
         2, "saw: \"prefs\": \"Coin\" must be a whole number"},
        {header + "{\"do\": \"resize\", \"width\": 0, \"height\": 5}\n", 2,
         "resize: \"width\" and \"height\" must be whole numbers from 1 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ReplayRun run(false);
        EXPECT_EQ(run.play(c.script), c.status);
        EXPECT_THAT(run.messages.str(), HasSubstr(c.message));
    }
}

// The assets' identity names each file by its place below the folder, however the folder is
// spelled, and changes with any file's name or bytes; a linked file counts as its target.
TEST(Replay, TheAssetsIdentityFollowsTheFilesNotTheFolderSpelling) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("gearfuse-identity-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "scenes");
    fs::create_directories(root / "other");
    auto write = [](const fs::path& file, const char* text) { std::ofstream(file) << text; };
    write(root / "assets" / "run.json", "{}");
    write(root / "assets" / "scenes" / "01_a.json", "[1]");
    const std::string dir = (root / "assets").string();
    const std::string identity = ReplayHeader::assetsIdentity(dir);
    EXPECT_EQ(identity.size(), 16u);
    for (const std::string& spelled : {dir + "/", (root / "other" / ".." / "assets").string(),
                                       (root / "." / "assets" / "").string()}) {
        EXPECT_EQ(ReplayHeader::assetsIdentity(spelled), identity) << spelled;
    }
    fs::rename(root / "assets" / "scenes" / "01_a.json", root / "assets" / "scenes" / "01_b.json");
    const std::string renamed = ReplayHeader::assetsIdentity(dir);
    EXPECT_NE(renamed, identity);
    write(root / "assets" / "scenes" / "01_b.json", "[2]");
    EXPECT_NE(ReplayHeader::assetsIdentity(dir), renamed);
    // A link to a file outside the folder is hashed under the target's place, as it always was.
    write(root / "other" / "x.json", "{}");
    const std::string before = ReplayHeader::assetsIdentity(dir);
    fs::create_symlink(root / "other" / "x.json", root / "assets" / "x.json");
    const std::string linked = ReplayHeader::assetsIdentity(dir);
    fs::remove(root / "assets" / "x.json");
    write(root / "assets" / "x.json", "{}");
    EXPECT_NE(linked, before);
    EXPECT_NE(linked, ReplayHeader::assetsIdentity(dir));  // a copy has its own name: x.json
    fs::remove_all(root);
}

}  // namespace
}  // namespace gf::test
