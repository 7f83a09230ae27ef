// The preference store: values survive a restart, out-of-range values are refused, a damaged
// file is set aside with a warning, and a process killed while writing never leaves a torn file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/PreferenceStore.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives a PreferenceStore on a real file in a temporary folder and mostly judges it through a
// second store opened on the same path, so the checks cover what reached the disk and not just
// what the first store holds in memory. The fixture supplies the folder, a log without echo and
// the raw bytes of a file; a LogCapture on that log gathers the messages. Damage is written by
// hand, a failed write comes from an impossible path, and torn writes are sought by killing a
// forked child.
class Prefs : public ::testing::Test {
  protected:
    // Only the outer folder is made here. The "sub" part of the file's path is left out, so a
    // first write succeeds only if the store creates it.
    Prefs() {
        log.setEcho(false);
        fs::create_directories(dir);
    }
    ~Prefs() override { fs::remove_all(dir); }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Log log;
    // The process id keeps parallel runs apart and the test name keeps the tests of one run apart.
    std::string dir = fs::temp_directory_path().string() + "/gearfuse_prefs_" +
                      std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string file = dir + "/sub/prefs.json";
};

TEST_F(Prefs, ValueWrittenIsThereAfterARestart) {
    {
        PreferenceStore store(log, file);
        EXPECT_EQ(store.getInt("Coin", 10), 10);
        EXPECT_TRUE(store.setInt("Coin", 260));
        EXPECT_TRUE(store.setInt("level", 3));
        EXPECT_TRUE(store.setInt("low", -2147483648LL));
        // The key was already stored as 3, so the reopened store shows whether the deletion was
        // saved as well.
        store.deleteKey("level");
    }
    PreferenceStore again(log, file);
    EXPECT_EQ(again.getInt("Coin", 10), 260);
    EXPECT_EQ(again.getInt("low", 0), -2147483648);
    EXPECT_FALSE(again.hasKey("level"));
    EXPECT_EQ(again.getInt("level", 1), 1);
}

TEST_F(Prefs, ValuesOutsideThirtyTwoBitsAreRefusedWithAMessage) {
    LogCapture lines(log);
    PreferenceStore store(log, file);
    ASSERT_TRUE(store.setInt("Coin", 2147483647));
    EXPECT_FALSE(store.setInt("Coin", 2147483648LL));
    EXPECT_FALSE(store.setInt("Coin", -2147483649LL));
    EXPECT_EQ(store.getInt("Coin", 0), 2147483647);
    EXPECT_THAT(
        lines.lines(),
        ElementsAre("prefs: refused 2147483648 for \"Coin\": outside the 32-bit integer range",
                    "prefs: refused -2147483649 for \"Coin\": outside the 32-bit integer "
                    "range"));
    // The first store is still open here, so the value must have been written by setInt itself and
    // not on destruction.
    EXPECT_EQ(PreferenceStore(log, file).getInt("Coin", 0), 2147483647);
}

TEST_F(Prefs, InMemoryStoreWritesNoFile) {
    PreferenceStore store(log, "");
    EXPECT_TRUE(store.setInt("Coin", 5));
    EXPECT_EQ(store.getInt("Coin", 0), 5);
    EXPECT_THAT(store.all(), ElementsAre(std::pair<const std::string, int>("Coin", 5)));
}

TEST_F(Prefs, DamagedFileIsSetAsideAndPlayGoesOnWithDefaults) {
    // The texts are std::string because the binary case starts with a zero byte; its explicit
    // length of 10 keeps what follows that byte.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", "{\"Coin\": 12"},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"text value", "{\"Coin\": \"many\"}"},
        {"fraction", "{\"Coin\": 1.5}"},
        {"out of range", "{\"Coin\": 99999999999}"},
        {"binary", std::string("\x00\xff\x13garbage", 10)},
    };
    // Files set aside by earlier cases stay in the folder, so the expected suffix counts up:
    // ".damaged-1", then ".damaged-2".
    int n = 0;
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ++n;
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
        LogCapture lines(log);
        PreferenceStore store(log, file);
        EXPECT_EQ(store.getInt("Coin", 10), 10);
        EXPECT_THAT(store.all(), IsEmpty());
        std::string aside = file + ".damaged-" + std::to_string(n);
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_THAT(lines.lines()[0], HasSubstr("prefs: " + file + " is damaged or unreadable ("));
        EXPECT_THAT(lines.lines()[0], HasSubstr("kept as " + aside));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(read(aside), text) << "the damaged file is kept as it was";
        // The next write makes a good file again.
        EXPECT_TRUE(store.setInt("Coin", n));
        EXPECT_EQ(PreferenceStore(log, file).getInt("Coin", 0), n);
        fs::remove(file);
    }
}

TEST_F(Prefs, UnreadableFileIsReportedAndDoesNotStopPlay) {
    fs::create_directories(file);  // a folder where the file should be
    LogCapture lines(log);
    PreferenceStore store(log, file);
    EXPECT_EQ(store.getInt("Coin", 10), 10);
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_THAT(lines.lines()[0], HasSubstr("prefs: " + file));
    EXPECT_THAT(lines.lines()[0], HasSubstr("not a regular file"));
    // This can succeed only once the folder no longer stands at the file's path.
    EXPECT_TRUE(store.setInt("Coin", 11));
    EXPECT_EQ(PreferenceStore(log, file).getInt("Coin", 0), 11);
}

TEST_F(Prefs, FailedWriteIsReportedAndTheValueHoldsForTheRun) {
    // A plain file used as a folder makes every write below it fail, whatever the user's
    // permissions.
    std::string blocked = dir + "/file-not-folder";
    std::ofstream(blocked) << "x";
    LogCapture lines(log);
    PreferenceStore store(log, blocked + "/prefs.json");
    EXPECT_FALSE(store.setInt("Coin", 3));
    EXPECT_EQ(store.getInt("Coin", 0), 3);
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_THAT(lines.lines()[0], HasSubstr("prefs: cannot write " + blocked + "/prefs.json"));
}

// A child writes as fast as it can and is killed at a random moment; the file must then be a
// complete store holding one of the values the child wrote.
TEST_F(Prefs, ProcessKilledWhileWritingNeverLeavesATornOrEmptyFile) {
    {
        // Leaves a complete file behind, so a child killed before its first write still leaves
        // something valid to check.
        PreferenceStore first(log, file);
        ASSERT_TRUE(first.setInt("Coin", 0));
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(200, 20000);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop; only the signal ends it, so it never runs the
        // fixture's clean-up or the checks below.
        if (child == 0) {
            Log quiet;
            quiet.setEcho(false);
            PreferenceStore store(quiet, file);
            // Goes on from the value on disk, so "Coin" is never negative in any round.
            int base = store.getInt("Coin", 0);
            for (int i = 1;; ++i) {
                // Several keys, so that a torn file would show as a half-written object.
                store.setInt("Coin", base + i);
                store.setInt("level", i % 14 + 1);
                store.setInt("padding" + std::to_string(i % 50), i);
            }
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        // Waiting for the child's end before reading means nothing is still writing to the file.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The raw text is checked before a store opens it, because opening a damaged file would
        // move it aside.
        std::string text = read(file);
        ASSERT_FALSE(text.empty());
        // The last argument turns exceptions off: torn text gives a discarded value, which fails
        // the is_object check below.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(j.is_object()) << text;
        ASSERT_TRUE(j.contains("Coin")) << text;
        LogCapture lines(log);
        PreferenceStore after(log, file);
        EXPECT_THAT(lines.lines(), IsEmpty());
        EXPECT_GE(after.getInt("Coin", -1), 0);
    }
}

}  // namespace
}  // namespace gf
