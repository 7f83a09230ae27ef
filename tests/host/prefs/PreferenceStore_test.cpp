// The preference store: values survive a restart, out-of-range values are refused, a damaged
// file keeps its good values and is kept aside, paths that are not regular files are refused and
// left alone, links are followed, modes are kept, and a process killed while saving loses nothing
// it reported saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/core/Log.h"
#include "host/prefs/PreferenceBatch.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class Prefs : public ::testing::Test {
  protected:
    Prefs() {
        log.setEcho(false);
        fs::create_directories(dir);
    }
    ~Prefs() override { fs::remove_all(dir); }
    std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names in a folder, sorted.
    static std::vector<std::string> listing(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Log log;
    std::string dir = fs::temp_directory_path().string() + "/gearfuse_prefs_" +
                      std::to_string(::getpid()) + "_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string file = dir + "/sub/prefs.json";
};

TEST_F(Prefs, ValueWrittenIsThereAfterARestart) {
    {
        PreferenceStore store(log, file);
        EXPECT_EQ(store.getInt("Coin", 10), 10);
        EXPECT_TRUE(store.setInt("Coin", 260));
        EXPECT_TRUE(store.setInt("level", 3));
        EXPECT_TRUE(store.setInt("low", -2147483648LL));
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
    EXPECT_EQ(PreferenceStore(log, file).getInt("Coin", 0), 2147483647);
}

TEST_F(Prefs, InMemoryStoreWritesNoFile) {
    PreferenceStore store(log, "");
    EXPECT_TRUE(store.setInt("Coin", 5));
    EXPECT_EQ(store.getInt("Coin", 0), 5);
    EXPECT_THAT(store.all(), ElementsAre(std::pair<const std::string, int>("Coin", 5)));
}

TEST_F(Prefs, FileThatIsNotJsonIsSetAsideAndPlayGoesOnWithDefaults) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"a bare number", "12"},
        {"not an object", "[1, 2]"},
        {"binary", std::string("\x00\xff\x13garbage", 10)},
    };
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

// The player is told what a damaged file cost them (the launchers show it on screen), until a
// save works and the game has gone on from what was kept.
TEST_F(Prefs, WhatADamagedFileCostIsToldUntilASaveWorks) {
    const std::string lost =
        "Saved progress was damaged and could not be read: the game starts over.";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"Coin": 60, "level": 3})", ""},
        {"garbage", lost + " The damaged file is kept as prefs.json.damaged-1."},
        {"", lost + " The damaged file is kept as prefs.json.damaged-2."},
        {R"({"Coin": 60, "level": )",
         "Part of the saved progress was damaged and is lost; the rest is kept."},
        {R"({"Coin" 60, "level": 3})", lost},
        {R"({"Coin": "many", "level": 3})",
         "Part of the saved progress was damaged and is lost; the rest is kept."},
    };
    for (const auto& [text, told] : cases) {
        SCOPED_TRACE(text);
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
        PreferenceStore store(log, file);
        EXPECT_EQ(store.damage(), told);
        EXPECT_EQ(store.trouble(), PreferenceStore::Trouble::none);
        const int revision = store.troubleRevision();
        ASSERT_TRUE(store.setInt("Coin", 5));
        EXPECT_EQ(store.damage(), "");
        EXPECT_EQ(store.troubleRevision() != revision, !told.empty()) << "the notice redraws";
        EXPECT_EQ(PreferenceStore(log, file).damage(), "") << "the saved file is sound";
    }
}

// One stray entry must not cost the player their purse and level: the good keys stay, the bad
// ones are named, and the file as it was is kept beside it before anything is written over it.
TEST_F(Prefs, BadEntriesAreDroppedAndEveryGoodKeyIsKept) {
    const struct {
        const char* what;
        std::string bad;
        std::string named;
    } cases[] = {
        {"fraction", "\"extra\": 1.5", "\"extra\" (expected a 32-bit integer, got 1.5)"},
        {"text", "\"extra\": \"many\"", "\"extra\" (expected a 32-bit integer, got \"many\")"},
        {"out of range", "\"extra\": 99999999999", "\"extra\" (expected a 32-bit integer"},
        {"null", "\"extra\": null", "\"extra\" (expected a 32-bit integer, got null)"},
        {"nested", "\"extra\": {\"a\": [1]}", "\"extra\" (expected a 32-bit integer"},
        {"two bad", "\"a\": true, \"b\": -1e3",
         "\"a\" (expected a 32-bit integer, got true), \"b\""},
        {"odd key", "\"\\u0001\\n\": 0.5", "\"\\u0001\\n\" (expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir + "/sub");
        std::string text = "{\"Coin\": 260, " + c.bad + ", \"level\": 7}";
        std::ofstream(file) << text;
        LogCapture lines(log);
        PreferenceStore store(log, file);
        EXPECT_THAT(store.all(), ElementsAre(std::pair<const std::string, int>("Coin", 260),
                                             std::pair<const std::string, int>("level", 7)));
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_THAT(lines.lines()[0], HasSubstr("prefs: " + file + ": dropped " + c.named));
        EXPECT_THAT(lines.lines()[0], HasSubstr("kept the other 2 values"));
        EXPECT_EQ(read(file), text) << "nothing is written before the first save";
        EXPECT_FALSE(fs::exists(file + ".damaged-1"));

        ASSERT_TRUE(store.setInt("Coin", 310));
        EXPECT_EQ(read(file + ".damaged-1"), text);
        EXPECT_THAT(lines.lines().back(),
                    HasSubstr("prefs: kept " + file + " as it was in " + file + ".damaged-1"));
        ASSERT_TRUE(store.setInt("Coin", 320));
        EXPECT_FALSE(fs::exists(file + ".damaged-2")) << "kept once, not on every save";

        LogCapture again(log);
        EXPECT_THAT(PreferenceStore(log, file).all(),
                    ElementsAre(std::pair<const std::string, int>("Coin", 320),
                                std::pair<const std::string, int>("level", 7)));
        EXPECT_THAT(again.lines(), IsEmpty());
        fs::remove_all(dir + "/sub");
    }
}

TEST_F(Prefs, OriginalIsKeptUnderTheFirstFreeNumber) {
    fs::create_directories(dir + "/sub");
    std::ofstream(file + ".damaged-1") << "older";
    std::ofstream(file) << "{\"Coin\": 5, \"x\": 0.5}";
    PreferenceStore store(log, file);
    ASSERT_TRUE(store.setInt("level", 2));
    EXPECT_EQ(read(file + ".damaged-1"), "older");
    EXPECT_EQ(read(file + ".damaged-2"), "{\"Coin\": 5, \"x\": 0.5}");
}

// One slip in the syntax costs only what follows it; a number that is not finite costs only its
// own entry. The file as it was is kept before the first save over it.
TEST_F(Prefs, FileWithASyntaxErrorKeepsWhatCanBeRead) {
    using Values = std::map<std::string, int>;
    const struct {
        const char* what;
        std::string text;
        Values kept;
        const char* said;
    } cases[] = {
        {"trailing comma",
         "{\"Coin\": 60, \"level\": 3,}",
         {{"Coin", 60}, {"level", 3}},
         "stopped reading at line 1, column"},
        {"truncated tail",
         "{\"Coin\": 60, \"level\": 3, \"levelnum\": 1",
         {{"Coin", 60}, {"level", 3}, {"levelnum", 1}},
         "stopped reading at"},
        {"cut inside a key", "{\"Coin\": 60, \"lev", {{"Coin", 60}}, "stopped reading at"},
        {"NaN",
         "{\"Coin\": NaN, \"level\": 3}",
         {{"level", 3}},
         "\"Coin\" (expected a 32-bit integer, got the number NaN, which is not finite)"},
        {"past the double range",
         "{\"Coin\": 1e400, \"level\": 3, \"x\": -Infinity}",
         {{"level", 3}},
         "\"Coin\" (expected a 32-bit integer, got the number 1e400"},
        {"garbage after the object",
         "{\"Coin\": 60} trailing",
         {{"Coin", 60}},
         "stopped reading at"},
        {"only an opening brace", "{", {}, "stopped reading at"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(dir + "/sub");
        std::ofstream(file) << c.text;
        LogCapture lines(log);
        PreferenceStore store(log, file);
        EXPECT_EQ(store.all(), c.kept);
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_THAT(lines.lines()[0], HasSubstr(c.said));
        EXPECT_EQ(read(file), c.text) << "nothing is written before the first save";
        ASSERT_TRUE(store.setInt("Coin", 70));
        EXPECT_EQ(read(file + ".damaged-1"), c.text);
        Values saved = c.kept;
        saved["Coin"] = 70;
        LogCapture again(log);
        EXPECT_EQ(PreferenceStore(log, file).all(), saved);
        EXPECT_THAT(again.lines(), IsEmpty());
        fs::remove_all(dir + "/sub");
    }
}

// Kept copies never pile up: the oldest go, and the numbers go on counting.
TEST_F(Prefs, AtMostAFewDamagedCopiesAreKeptTheOldestGoFirst) {
    fs::create_directories(dir + "/sub");
    for (int start = 0; start < 5; ++start) {
        std::ofstream(file) << "damaged " << start;
        PreferenceStore store(log, file);
        ASSERT_TRUE(store.setInt("Coin", start));
    }
    EXPECT_THAT(listing(dir + "/sub"),
                ElementsAre("prefs.json", "prefs.json.damaged-3", "prefs.json.damaged-4",
                            "prefs.json.damaged-5", "prefs.json.lock"));
    EXPECT_EQ(read(file + ".damaged-5"), "damaged 4");
    // A thousand old copies (or a name taken by a folder) never stop a save.
    fs::create_directories(file + ".damaged-999");
    std::ofstream(file) << "[]";
    PreferenceStore store(log, file);
    EXPECT_TRUE(store.setInt("Coin", 1));
    EXPECT_EQ(read(file + ".damaged-1000"), "[]");
}

TEST_F(Prefs, FileOverTheSizeBoundIsSetAsideUnread) {
    fs::create_directories(dir + "/sub");
    std::string big =
        "{\"Coin\": 60, \"pad\": \"" + std::string(PreferenceStore::kMostBytes, 'x') + "\"}";
    std::ofstream(file) << big;
    LogCapture lines(log);
    PreferenceStore store(log, file);
    EXPECT_THAT(store.all(), IsEmpty());
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_THAT(lines.lines()[0], HasSubstr("larger than 1024 KiB"));
    EXPECT_EQ(fs::file_size(file + ".damaged-1"), big.size());
    // Nor does a save ever make a file past the bound.
    std::string longKey(PreferenceStore::kMostBytes, 'k');
    EXPECT_FALSE(store.setInt(longKey, 1));
    EXPECT_FALSE(fs::exists(file));
}

// The keys of one action go in one replace; a failed batch reports it and keeps the values.
TEST_F(Prefs, BatchSavesItsKeysTogetherInOneReplace) {
    PreferenceStore store(log, file);
    ASSERT_TRUE(store.setInt("Coin", 10));
    std::vector<std::string> steps;
    store.setDiskProbe([&](const char* step) { steps.push_back(step); });
    {
        PreferenceBatch outer(store);
        EXPECT_TRUE(store.setInt("levelnum", 4));
        {
            PreferenceBatch inner(store);
            EXPECT_TRUE(store.setInt("level", 4));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(store.deleteKey("Coin"));
        EXPECT_THAT(steps, IsEmpty()) << "nothing is written before the outermost batch ends";
        EXPECT_EQ(PreferenceStore(log, file).getInt("levelnum", 1), 1);
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_THAT(steps, ElementsAre("write", "rename"));
    EXPECT_EQ(PreferenceStore(log, file).all(),
              (std::map<std::string, int>{{"level", 4}, {"levelnum", 4}}));
    EXPECT_THAT(store.unsaved(), IsEmpty());
}

// What must never be renamed, replaced or written: the store refuses it, and the launchers stop.
TEST_F(Prefs, PathsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
    std::string scratch = dir + "/scratch";
    fs::create_directories(scratch + "/folder");
    ASSERT_EQ(::mkfifo((scratch + "/fifo").c_str(), 0644), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = scratch + "/socket";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A device node like /dev/null, made in the scratch folder (only root may make one).
    bool device = ::mknod((scratch + "/device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink("fifo", scratch + "/link-to-fifo");
    fs::create_symlink(scratch + "/folder", scratch + "/link-to-folder");
    fs::create_symlink("loop-b", scratch + "/loop-a");
    fs::create_symlink("loop-a", scratch + "/loop-b");

    const struct {
        const char* name;
        std::string says;
    } cases[] = {
        {"folder", "is a directory, not a regular file"},
        {"fifo", "is a FIFO, not a regular file"},
        {"socket", "is a socket, not a regular file"},
        {"device", "is a character device, not a regular file"},
        {"link-to-fifo", "(a link to " + scratch + "/fifo) is a FIFO, not a regular file"},
        {"link-to-folder", "(a link to " + scratch + "/folder) is a directory"},
        {"loop-a", "more than 40 symbolic links in a row"},
    };
    auto before = listing(scratch);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "device" && !device) {
            continue;
        }
        std::string path = scratch + "/" + c.name;
        struct stat was {};
        ASSERT_EQ(::lstat(path.c_str(), &was), 0);
        LogCapture lines(log);
        PreferenceStore store(log, path);
        EXPECT_TRUE(store.refused());
        EXPECT_THAT(store.refusal(), HasSubstr("preference file " + path));
        EXPECT_THAT(store.refusal(), HasSubstr(c.says));
        EXPECT_THAT(lines.lines(), IsEmpty()) << "the launcher gives the one message";
        EXPECT_FALSE(store.setInt("Coin", 1));
        EXPECT_EQ(store.getInt("Coin", 10), 1) << "the value holds for the run";
        struct stat is {};
        ASSERT_EQ(::lstat(path.c_str(), &is), 0);
        EXPECT_EQ(is.st_mode, was.st_mode);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(listing(scratch), before) << "nothing renamed, nothing made beside it";
        EXPECT_THAT(listing(scratch + "/folder"), IsEmpty());
    }
    ::close(sock);
}

// A link is followed: the file it leads to is read and replaced atomically, and the link stays.
// Its own folder gets nothing; the temporary and the kept files go beside the target.
TEST_F(Prefs, LinksAreFollowedAndTheirTargetIsReplaced) {
    std::string real = dir + "/real";
    std::string links = dir + "/links";
    fs::create_directories(real);
    fs::create_directories(links);
    std::ofstream(real + "/prefs.json") << "{\"Coin\": 70}";
    fs::create_symlink("../real/prefs.json", links + "/relative");
    fs::create_symlink(links + "/relative", links + "/chain");
    fs::create_symlink(real + "/new.json", links + "/dangling");

    const struct {
        const char* name;
        std::string target;
        int coinBefore;
    } cases[] = {
        {"relative", real + "/prefs.json", 70},
        {"chain", real + "/prefs.json", 71},
        {"dangling", real + "/new.json", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string link = links + "/" + c.name;
        fs::path pointsTo = fs::read_symlink(link);
        PreferenceStore store(log, link);
        ASSERT_FALSE(store.refused()) << store.refusal();
        EXPECT_EQ(store.getInt("Coin", 10), c.coinBefore);
        ASSERT_TRUE(store.setInt("Coin", c.coinBefore + 1));
        EXPECT_TRUE(fs::equivalent(store.file(), c.target)) << store.file();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), pointsTo);
        EXPECT_EQ(PreferenceStore(log, c.target).getInt("Coin", 0), c.coinBefore + 1);
        EXPECT_EQ(PreferenceStore(log, link).getInt("Coin", 0), c.coinBefore + 1);
    }
    EXPECT_THAT(listing(links), ElementsAre("chain", "dangling", "relative"));
    EXPECT_THAT(listing(real),
                ElementsAre("new.json", "new.json.lock", "prefs.json", "prefs.json.lock"));
}

TEST_F(Prefs, SaveKeepsTheFileModeAndANewFileIsThePlayersAlone) {
    fs::create_directories(dir + "/sub");
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    };
    mode_t oldMask = ::umask(0);
    {
        PreferenceStore store(log, file);
        ASSERT_TRUE(store.setInt("Coin", 1));
        EXPECT_EQ(modeOf(file), 0600u);
        for (mode_t mode : {0644u, 0640u, 0400u}) {
            ::chmod(file.c_str(), mode);
            ASSERT_TRUE(store.setInt("Coin", static_cast<int>(mode)));
            EXPECT_EQ(modeOf(file), mode);
        }
    }
    ::umask(oldMask);
}

TEST_F(Prefs, ReadOnlyFolderKeepsItsFileAndLeavesNothingBehind) {
    std::string folder = dir + "/readonly";
    std::string inside = folder + "/prefs.json";
    fs::create_directories(folder);
    std::ofstream(inside) << "{\"Coin\": 90}";
    ::chmod(folder.c_str(), 0555);
    // Root writes into a read-only folder anyway: then the save must simply work.
    std::string probe = folder + "/probe";
    bool writable = ::close(::open(probe.c_str(), O_CREAT | O_WRONLY, 0600)) == 0;
    fs::remove(probe);

    LogCapture lines(log);
    PreferenceStore store(log, inside);
    EXPECT_EQ(store.getInt("Coin", 10), 90);
    EXPECT_EQ(store.setInt("Coin", 140), writable);
    EXPECT_EQ(store.getInt("Coin", 10), 140);
    EXPECT_EQ(PreferenceStore(log, inside).getInt("Coin", 0), writable ? 140 : 90);
    // The lock file of the one game on the file, where the folder lets it be made.
    if (writable) {
        EXPECT_THAT(listing(folder), ElementsAre("prefs.json", "prefs.json.lock"));
    } else {
        EXPECT_THAT(listing(folder), ElementsAre("prefs.json"));
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_THAT(lines.lines()[0], HasSubstr("prefs: cannot write " + inside));
        EXPECT_THAT(lines.lines()[0], HasSubstr("the value is kept for this run only"));
    }
    ::chmod(folder.c_str(), 0755);
}

TEST_F(Prefs, FailedWriteIsReportedAndTheValueHoldsForTheRun) {
    std::string blocked = dir + "/file-not-folder";
    std::ofstream(blocked) << "x";
    LogCapture lines(log);
    PreferenceStore store(log, blocked + "/prefs.json");
    EXPECT_FALSE(store.setInt("Coin", 3));
    EXPECT_EQ(store.getInt("Coin", 0), 3);
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_THAT(lines.lines()[0], HasSubstr("prefs: cannot write " + blocked + "/prefs.json"));
}

// Only the store's own temporaries go: "NAME.tmp-" and six letters or digits, regular files.
TEST_F(Prefs, TemporaryFilesOfAnInterruptedSaveGoAtTheNextStart) {
    std::string sub = dir + "/sub/";
    fs::create_directories(sub);
    std::ofstream(file) << "{\"Coin\": 30}";
    for (const char* name : {"prefs.json.tmp-a1B2c3", "prefs.json.tmp-ZZZZZZ"}) {
        std::ofstream(sub + name) << "{\"Coin\": 3";
    }
    const char* others[] = {"prefs.json.tmp-a1B2c",  "prefs.json.tmp-a1B2c3d",
                            "prefs.json.tmp-a1_2c3", "other.json.tmp-a1B2c3",
                            "prefs.json.damaged-1",  "prefs.json.tmp-",
                            "xprefs.json.tmp-a1B2c3"};
    for (const char* name : others) {
        std::ofstream(sub + name) << "keep";
    }
    fs::create_directories(sub + "prefs.json.tmp-Dir123");
    fs::create_symlink("prefs.json", sub + "prefs.json.tmp-Link12");

    LogCapture lines(log);
    PreferenceStore store(log, file);
    EXPECT_EQ(store.getInt("Coin", 0), 30);
    EXPECT_THAT(lines.lines(), ElementsAre("prefs: removed 2 temporary files of an interrupted "
                                           "save beside " +
                                           file));
    std::vector<std::string> kept(std::begin(others), std::end(others));
    kept.push_back("prefs.json");
    kept.push_back("prefs.json.lock");
    kept.push_back("prefs.json.tmp-Dir123");
    kept.push_back("prefs.json.tmp-Link12");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listing(sub), kept);
}

// A child plays the store's part of a run (each win: 50 coins, the next level, saved at once)
// and reports every save it finished; the parent kills it with SIGKILL after a random number of
// reports, so the kill lands somewhere inside the saves that follow. Whatever the moment, the
// file must load cleanly with values never below the last ones reported saved.
// Runs `body` in a child process as an unprivileged user (nobody, when the tests run as root)
// and returns what it wrote to its pipe; nothing when the child could not drop its rights.
std::optional<std::string> inChild(bool unprivileged, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        std::string out = body();
        ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return out;
}

// The rename of a save could go around a file's own permission: a user who may not write the
// file (root's 0444 file in a world-writable folder) or its folder never replaces it, is told so,
// and plays on with the values in memory. Run as nobody where the tests run as root.
TEST_F(Prefs, UnprivilegedUserNeverReplacesWhatItMayNotWrite) {
    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        const char* said;
        std::vector<std::string> left;
    } cases[] = {
        {"read-only file in a world-writable folder",
         0777,
         0444,
         "this user may not write it",
         {"prefs.json", "prefs.json.lock"}},
        {"read-only folder", 0555, 0666, "cannot write", {"prefs.json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = dir + "/shared";
        std::string inside = folder + "/prefs.json";
        fs::create_directories(folder);
        std::ofstream(inside) << "{\"Coin\": 90}";
        ::chmod(inside.c_str(), c.fileMode);
        ::chmod(folder.c_str(), c.folderMode);
        ::chmod(dir.c_str(), 0755);
        auto got = inChild(true, [&] {
            Log quiet;
            quiet.setEcho(false);
            LogCapture lines(quiet);
            PreferenceStore store(quiet, inside);
            bool saved = store.setInt("Coin", 140);
            return std::string(saved ? "saved" : "refused") + " " +
                   std::to_string(store.getInt("Coin", 0)) + " " +
                   std::to_string(store.unsaved().size()) + "\n" +
                   (lines.lines().empty() ? "" : lines.lines().back());
        });
        ASSERT_TRUE(got) << "could not run a child as an unprivileged user";
        EXPECT_THAT(*got, ::testing::StartsWith("refused 140 1\n"));
        EXPECT_THAT(*got, HasSubstr("prefs: cannot write " + inside));
        EXPECT_THAT(*got, HasSubstr(c.said));
        EXPECT_EQ(read(inside), "{\"Coin\": 90}");
        EXPECT_EQ(listing(folder), c.left);
        ::chmod(folder.c_str(), 0755);
        fs::remove_all(folder);
    }
}

// A file this user may not read says nothing of its contents: it is left exactly as it is (no
// damaged copy that the player could not read either), nothing is written over it, and the run
// plays on from the defaults. A damaged file in a folder this user may not write is kept where it
// is, and its save fails before any word of keeping or saving over it. Run as nobody where the
// tests run as root.
TEST_F(Prefs, WhatThisUserMayNotReadOrWriteIsLeftAsItIs) {
    const struct {
        const char* what;
        std::string text;
        mode_t folderMode;
        mode_t fileMode;
        const char* trouble;
        const char* said;
    } cases[] = {
        {"another user's 0600 file", "{\"Coin\": 900, \"level\": 9}", 0777, 0600,
         "unread this user may not read it", ""},
        {"a damaged file in a read-only folder", "{\"Coin\": 900,", 0555, 0666,
         "saveFailed this user may not write there", "prefs: cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = dir + "/shared";
        std::string inside = folder + "/prefs.json";
        fs::create_directories(folder);
        std::ofstream(inside) << c.text;
        ::chmod(inside.c_str(), c.fileMode);
        ::chmod(folder.c_str(), c.folderMode);
        ::chmod(dir.c_str(), 0755);
        auto before = listing(folder);
        auto got = inChild(true, [&] {
            Log quiet;
            quiet.setEcho(false);
            LogCapture lines(quiet);
            PreferenceStore store(quiet, inside);
            std::string out = store.setInt("Coin", 140) ? "saved" : "not saved";
            const char* trouble[] = {"none", "unread", "inUse", "saveFailed"};
            out += std::string(" ") + trouble[static_cast<int>(store.trouble())] + " " +
                   store.troubleCause() + "\n";
            for (const auto& line : lines.lines()) {
                out += line + "\n";
            }
            return out;
        });
        ASSERT_TRUE(got) << "could not run a child as an unprivileged user";
        EXPECT_THAT(*got, ::testing::StartsWith(std::string("not saved ") + c.trouble + "\n"));
        EXPECT_THAT(*got, HasSubstr(c.said));
        EXPECT_THAT(*got, Not(HasSubstr("saving over it")));
        EXPECT_THAT(*got, Not(HasSubstr("could not keep")));
        EXPECT_THAT(*got, Not(HasSubstr("prefs: kept")));
        ::chmod(inside.c_str(), 0644);
        EXPECT_EQ(read(inside), c.text);
        auto after = listing(folder);
        std::erase(after, "prefs.json.lock");
        EXPECT_EQ(after, before) << "no damaged copy, no temporary file";
        ::chmod(folder.c_str(), 0755);
        fs::remove_all(folder);
    }
}

// A second store on a file that a first one holds (another game, or another window of this one)
// reads it, writes nothing, sets nothing aside and says who holds it; the first saves on.
TEST_F(Prefs, ASecondStoreOnAHeldFileReadsItAndNeverWritesIt) {
    PreferenceStore first(log, file);
    ASSERT_TRUE(first.setInt("Coin", 60));
    std::ofstream(file + ".tmp-a1B2c3") << "the first's save under way";
    LogCapture lines(log);
    PreferenceStore second(log, file);
    EXPECT_EQ(second.trouble(), PreferenceStore::Trouble::inUse);
    EXPECT_EQ(second.inUseBy(),
              "another Gearfuse game (process " + std::to_string(::getpid()) + ")");
    EXPECT_EQ(second.getInt("Coin", 10), 60);
    EXPECT_FALSE(second.setInt("Coin", 5));
    EXPECT_FALSE(second.flush());
    EXPECT_TRUE(fs::exists(file + ".tmp-a1B2c3")) << "the first's temporary is its own";
    EXPECT_THAT(lines.lines(), IsEmpty()) << "the launcher gives the one message";
    EXPECT_TRUE(first.setInt("level", 2));
    EXPECT_EQ(read(file), "{\"Coin\":60,\"level\":2}\n");
}

// The lock file's name may be taken by a file of the player's own: it locks all the same, and
// is never written over.
TEST_F(Prefs, AFileOfTheLockFilesNameIsNeverWrittenOver) {
    fs::create_directories(dir + "/sub");
    std::ofstream(file + ".lock") << "my own notes";
    PreferenceStore first(log, file);
    ASSERT_TRUE(first.setInt("Coin", 60));
    EXPECT_EQ(read(file + ".lock"), "my own notes");
    EXPECT_EQ(PreferenceStore(log, file).inUseBy(), "another Gearfuse game");
}

// A failed save names its cause for the player's notice, keeps the value, and the next save or
// the end of the run (flush) tries again; a link's missing folder is never made.
TEST_F(Prefs, AFailedSaveNamesItsCauseAndIsTriedAgain) {
    std::string blocker = dir + "/sub";
    std::ofstream(blocker) << "a file where the folder belongs";
    PreferenceStore store(log, file);
    int revision = store.troubleRevision();
    EXPECT_FALSE(store.setInt("Coin", 70));
    EXPECT_EQ(store.trouble(), PreferenceStore::Trouble::saveFailed);
    EXPECT_FALSE(store.troubleCause().empty());
    EXPECT_NE(store.troubleRevision(), revision);
    EXPECT_FALSE(store.flush());
    fs::remove(blocker);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.trouble(), PreferenceStore::Trouble::none);
    EXPECT_EQ(store.troubleCause(), "");
    EXPECT_EQ(PreferenceStore(log, file).getInt("Coin", 0), 70);

    std::string link = dir + "/link.json";
    fs::create_symlink(dir + "/missing/a/b/prefs.json", link);
    PreferenceStore linked(log, link);
    EXPECT_FALSE(linked.setInt("Coin", 1));
    EXPECT_EQ(linked.troubleCause(), "its folder does not exist");
    EXPECT_THAT(linked.saveError(), HasSubstr("no folder is made for a link"));
    EXPECT_FALSE(fs::exists(dir + "/missing"));
}

// A full disk (here: every write past a few bytes fails) never makes an empty or partial copy,
// never piles copies up, and never stops a later save once there is room.
TEST_F(Prefs, FullDiskLeavesNoPartialCopyAndNeverBlocksLaterSaves) {
    fs::create_directories(dir + "/sub");
    const std::string damaged = "{\"Coin\": 60, \"level\": 3,}";
    std::ofstream(file) << damaged;
    for (int start = 0; start < 5; ++start) {
        auto got = inChild(false, [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny{8, 8};
            ::setrlimit(RLIMIT_FSIZE, &tiny);
            Log quiet;
            quiet.setEcho(false);
            PreferenceStore store(quiet, file);
            return std::string(store.setInt("Coin", 70) ? "saved" : "failed");
        });
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, "failed");
    }
    EXPECT_EQ(read(file), damaged);
    std::vector<std::string> names = listing(dir + "/sub");
    std::erase(names, "prefs.json.lock");
    EXPECT_LE(names.size(), 1u + PreferenceStore::kKeptCopies);
    for (const auto& name : names) {
        EXPECT_EQ(read(dir + "/sub/" + name), damaged) << name << " is complete";
    }
    PreferenceStore store(log, file);
    EXPECT_TRUE(store.setInt("Coin", 70));
    EXPECT_EQ(PreferenceStore(log, file).all(),
              (std::map<std::string, int>{{"Coin", 70}, {"level", 3}}));
}

TEST_F(Prefs, KillDuringSavesNeverLosesWhatWasReportedSaved) {
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> reportsBeforeKill(1, 10);
    int lastCoin = 0;
    int lastLevelNum = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Log quiet;
            quiet.setEcho(false);
            PreferenceStore store(quiet, file);
            for (;;) {
                // Both from the purse, so that a kill between the two saves cannot carry over.
                int coin = store.getInt("Coin", 10) + 50;
                int levelNum = (coin - 10) / 50 + 1;
                bool saved = store.setInt("Coin", coin) && store.setInt("levelnum", levelNum) &&
                             store.setInt("level", levelNum % 14 + 1);
                int report[2] = {coin, levelNum};
                if (!saved || ::write(fds[1], report, sizeof report) != sizeof report) {
                    ::_exit(1);
                }
            }
        }
        ::close(fds[1]);
        int wanted = reportsBeforeKill(rng);
        int report[2];
        for (int got = 0; got < wanted; ++got) {
            ASSERT_EQ(::read(fds[0], report, sizeof report), static_cast<ssize_t>(sizeof report));
            lastCoin = report[0];
            lastLevelNum = report[1];
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";
        // Reports written before the kill count too.
        while (::read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            lastCoin = report[0];
            lastLevelNum = report[1];
        }
        ::close(fds[0]);

        LogCapture lines(log);
        PreferenceStore after(log, file);
        for (const auto& line : lines.lines()) {
            EXPECT_THAT(line, HasSubstr("temporary file of an interrupted save"));
        }
        EXPECT_GE(after.getInt("Coin", -1), lastCoin);
        EXPECT_GE(after.getInt("levelnum", -1), lastLevelNum);
        // One whole state or the next: the coins of a win are saved just before its level.
        int wins = (after.getInt("Coin", 0) - 10) / 50;
        EXPECT_EQ((after.getInt("Coin", 0) - 10) % 50, 0);
        EXPECT_THAT(after.getInt("levelnum", 0), ::testing::AnyOf(wins + 1, wins));
        EXPECT_THAT(listing(dir + "/sub"), ElementsAre("prefs.json", "prefs.json.lock"));
    }
}

}  // namespace
}  // namespace gf
