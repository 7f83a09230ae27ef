// The gearfuse executable as outside tools run it: flags, scripts from a file or standard input,
// dumps to standard output or a file, exit statuses 0, 1 and 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Runs the built executable as a child process through the shell and judges it by its exit status
// and the text of its two output streams. Most tests build a command line from shared flag strings
// and hand it to the fixture, which feeds standard input from a scratch file, captures both
// streams in other scratch files and returns the lot. Runs share no memory, so anything one run
// leaves for the next passes through the scratch folder. That folder is made before each test and
// deleted after it.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class Gearfuse : public ::testing::Test {
  protected:
    // `dir` is declared last, but its initialiser still runs before this body, so the path is
    // ready here.
    Gearfuse() { fs::create_directories(dir); }
    // remove_all deletes symbolic links themselves and doesn't follow them, so links made by a
    // test can't lead it out of the folder.
    ~Gearfuse() override { fs::remove_all(dir); }

    static std::string slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs gearfuse with `args` (shell words) on the fixtures; `input` goes to standard input.
    // `env` (shell words: NAME=value ...) goes in front of the command.
    Outcome gearfuse(const std::string& args, const std::string& input = "",
                     const std::string& env = "") {
        std::string in = dir + "/stdin";
        std::ofstream(in) << input;
        std::string cmd = "cd " + gf::test::sourceDir() + " && " + env + " " +
                          gf::test::gameBinary() + " " + args + " <" + in + " >" + dir + "/out 2>" +
                          dir + "/err";
        int raw = std::system(cmd.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir + "/out");
        r.err = slurp(dir + "/err");
        return r;
    }

    // Tests that need another --prefs or --assets value spell out their flags in full and don't
    // add to this string.
    const std::string fixtures = "--headless --assets tests/headless/fixtures --prefs :memory:";
    // Relative on purpose of the messages too: the program quotes the path as given, so the
    // failure table reuses this string in its expected text.
    const std::string scripts = "tests/headless/fixtures/scripts/";
    std::string dir =
        fs::temp_directory_path().string() + "/gearfuse_bin_" + std::to_string(::getpid());
};

TEST_F(Gearfuse, ScriptRunsToItsEndAndDumpsOneJsonLineEach) {
    Outcome r = gearfuse(fixtures + " --script " + scripts + "plain.jsonl");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
    std::string second;
    std::string rest;
    // Fatal checks, because parsing an empty string as JSON below would throw.
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    // A newline after the second dump doesn't count as a third line: getline fails when it reaches
    // the end without reading a character.
    EXPECT_FALSE(std::getline(lines, rest));
    auto d = nlohmann::json::parse(first);
    EXPECT_EQ(d["version"], 1);
    EXPECT_EQ(d["scene"], 0);
    EXPECT_EQ(d["entities"].size(), 5u);
    EXPECT_EQ(d["prefs"]["Coin"], 25);
    // Compared as parsed values, so key order and spacing don't matter, but an extra key such as
    // "entities" fails. The time is copied from the first dump, so both dumps must report the same
    // time.
    EXPECT_EQ(nlohmann::json::parse(second),
              nlohmann::json::parse(R"({"version": 1, "frame": 9, "time": )" + d["time"].dump() +
                                    R"(, "scene": 0, "prefs": {"Coin": 25}})"));
}

TEST_F(Gearfuse, ScriptFromStandardInputAndDumpsToAFile) {
    std::string dumpFile = dir + "/dumps.jsonl";
    // No --script is given, so the commands come from standard input. The seed and screen size
    // only have to be accepted here; no check looks at their effect.
    Outcome r =
        gearfuse(fixtures + " --dump " + dumpFile + " --seed 7 --dt 0.5 --screen 480x800",
                 "{\"do\": \"frames\", \"count\": 2}\n{\"do\": \"dump\", \"what\": [\"prefs\"]}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    auto d = nlohmann::json::parse(slurp(dumpFile));
    EXPECT_EQ(d["frame"], 2);
    // Two frames of 0.5 s each make 1.0 s.
    EXPECT_EQ(d["time"], 1.0);
}

TEST_F(Gearfuse, PreferenceFileCarriesOverToTheNextRun) {
    std::string prefs = dir + "/prefs.json";
    std::string flags = "--headless --assets tests/headless/fixtures --prefs " + prefs;
    ASSERT_EQ(gearfuse(flags, "{\"do\": \"pref\", \"key\": \"level\", \"value\": 4}\n").status, 0);
    // This is a new process, so the value 4 can only come from the file the first run saved. A
    // failed expect would give status 1.
    Outcome r = gearfuse(flags, "{\"do\": \"expect\", \"path\": \"prefs.level\", \"equals\": 4}\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// What a player or a tool might hand to --prefs, made in a scratch folder: a FIFO or a folder
// stops the run with one message and stays as it was; a link is followed and its target saved.
TEST_F(Gearfuse, PrefsThatAreNotARegularFileStopTheRunAndStayAsTheyWere) {
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link's target is relative to the link's own folder, while the message is expected to
    // show the full path of the FIFO.
    fs::create_symlink("fifo", dir + "/link-to-fifo");
    fs::create_directories(dir + "/folder");
    const std::string save = "{\"do\": \"pref\", \"key\": \"Coin\", \"value\": 60}\n";
    const struct {
        const char* name;
        // The type of the entry itself, so the link's row says symlink although it leads to a
        // FIFO.
        fs::file_type type;
        std::string says;
    } cases[] = {
        {"fifo", fs::file_type::fifo, fifo + " is a FIFO"},
        {"link-to-fifo", fs::file_type::symlink, "link-to-fifo (a link to " + fifo + ") is a FIFO"},
        {"folder", fs::file_type::directory, "folder is a directory, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name;
        // There is no time limit on a run: one that opened the FIFO and waited for a peer would
        // hang the test, not fail it.
        Outcome r = gearfuse("--headless --assets tests/headless/fixtures --prefs " + path, save);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, HasSubstr("gearfuse: preference file "));
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_THAT(r.err, HasSubstr("it was left as it is"));
        // One newline means one line of message, so a second complaint about the same file fails
        // the row.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // symlink_status doesn't follow links, so a link replaced by a regular file would show up
        // here.
        EXPECT_EQ(fs::symlink_status(path).type(), c.type);
        EXPECT_FALSE(fs::exists(path + ".damaged-1"));
    }
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    std::string target = dir + "/real.json";
    // real.json doesn't exist yet, so the run has to create it through a dangling link.
    fs::create_symlink("real.json", dir + "/link-to-file");
    std::string flags =
        "--headless --assets tests/headless/fixtures --prefs " + dir + "/link-to-file";
    ASSERT_EQ(gearfuse(flags, save).status, 0);
    // A save that renamed a new file over the given path would have replaced the link.
    EXPECT_TRUE(fs::is_symlink(dir + "/link-to-file"));
    EXPECT_EQ(nlohmann::json::parse(slurp(target)), nlohmann::json::parse(R"({"Coin": 60})"));
}

// The environment that makes the file calls on `path` fail (tests/faults/io_faults.cpp).
std::string faults(const std::string& path, const char* at, int error, int times = -1) {
    return "GEARFUSE_FAULT_PATH=" + path + " GEARFUSE_FAULT_AT=" + at +
           " GEARFUSE_FAULT_ERRNO=" + std::to_string(error) +
           (times >= 0 ? " GEARFUSE_FAULT_TIMES=" + std::to_string(times) : "") +
           " LD_PRELOAD=" + gf::test::ioFaultsLibrary() + " ASAN_OPTIONS=verify_asan_link_order=0";
}

struct FileState {
    std::string text;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return {s.str(), st.st_ino};
}

// A file that cannot be read says nothing of its contents: whatever the error, at the open or at
// the read, the run stops before anything is played, and the file (the player's progress) stays
// exactly as it was, to be read by the next run that can.
TEST_F(Gearfuse, PrefsThatCannotBeReadStopTheRunAndAreLeftAsTheyWere) {
    std::string prefs = dir + "/prefs.json";
    std::ofstream(prefs) << R"({"Coin":900,"level":9,"levelnum":9})";
    const FileState before = stateOf(prefs);
    const std::string flags = "--headless --assets tests/headless/fixtures --prefs " + prefs;
    const std::string save = "{\"do\": \"pref\", \"key\": \"Coin\", \"value\": 10}\n";
    const struct {
        int error;
        const char* says;
    } errors[] = {{EIO, "Input/output error"},
                  {EACCES, "Permission denied"},
                  {EMFILE, "Too many open files"},
                  {ENFILE, "Too many open files in system"},
                  {ENOMEM, "Cannot allocate memory"}};
    for (const char* at : {"open", "read"}) {
        for (const auto& e : errors) {
            SCOPED_TRACE(std::string(at) + ": " + e.says);
            Outcome r = gearfuse(flags, save, faults(prefs, at, e.error));
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "gearfuse: cannot " + std::string(at) + " " + prefs + " (" + e.says +
                                 "); it was left as it is. Run again once it can be read, or "
                                 "give --prefs another file.\n");
            EXPECT_TRUE(stateOf(prefs) == before);
            EXPECT_FALSE(fs::exists(prefs + ".damaged-1"));
        }
    }
    Outcome r =
        gearfuse(flags, "{\"do\": \"expect\", \"path\": \"prefs.Coin\", \"equals\": 900}\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// A save that fails during play (not through the driver's pref) is no success: the run ends
// with status 2 and names what was not saved; the end of the run tries once more, so a failure
// that has passed by then loses nothing.
TEST_F(Gearfuse, ASaveThatFailsDuringPlayIsTriedAgainAtTheEnd) {
    std::string prefs = dir + "/prefs.json";
    std::ofstream(prefs) << R"({"Coin":900})";
    const std::string flags = "--headless --prefs " + prefs;
    const std::string toggle =
        R"({"do": "call", "entity": "Settings", "component": "Robot_Settings", "op": "ToggleSound"})"
        "\n";
    Outcome full = gearfuse(flags, toggle, faults(prefs, "write", ENOSPC));
    EXPECT_EQ(full.status, 2);
    EXPECT_THAT(full.err, HasSubstr("gearfuse: progress not saved in " + prefs +
                                    " (No space left on device): Sound was held in memory only"));
    EXPECT_EQ(slurp(prefs), R"({"Coin":900})");
    Outcome once = gearfuse(flags, toggle, faults(prefs, "write", ENOSPC, 1));
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_THAT(once.err, HasSubstr("prefs: cannot write " + prefs + " (No space left on device)"));
    EXPECT_EQ(nlohmann::json::parse(slurp(prefs)),
              nlohmann::json::parse(R"({"Coin":900,"Sound":0})"));
}

// A game that runs with its script on a pipe, for as long as the test keeps the pipe open.
struct RunningGame {
    pid_t pid = -1;
    FILE* input = nullptr;
    FILE* output = nullptr;

    RunningGame(const std::string& args) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addchdir_np(&actions, gf::test::sourceDir().c_str());
        std::string cmd = "exec " + gf::test::gameBinary() + " " + args;
        const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
        ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input = ::fdopen(in[1], "w");
        output = ::fdopen(out[0], "r");
    }
    // Sends a line and waits for the dump that follows it.
    std::string send(const std::string& line) {
        std::fputs((line + "\n{\"do\": \"dump\", \"what\": [\"prefs\"]}\n").c_str(), input);
        std::fflush(input);
        char buffer[65536];
        return std::fgets(buffer, sizeof buffer, output) != nullptr ? buffer : "";
    }
    int end() {
        std::fclose(input);
        std::fclose(output);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// One game per save file: a second game on the same file is refused with a message naming the
// first, which keeps saving; once the first has ended the file is free again.
TEST_F(Gearfuse, ASecondGameOnOneSaveFileIsRefusedAndTheFirstKeepsSaving) {
    std::string prefs = dir + "/prefs.json";
    std::string flags = "--headless --assets tests/headless/fixtures --prefs " + prefs;
    RunningGame first(flags);
    ASSERT_GT(first.pid, 0);
    ASSERT_THAT(first.send(R"({"do": "pref", "key": "Coin", "value": 50})"),
                HasSubstr("\"Coin\":50"));

    Outcome second = gearfuse(flags, "{\"do\": \"pref\", \"key\": \"Coin\", \"value\": 7}\n");
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "gearfuse: preference file " + prefs +
                              " is in use by another Gearfuse game (process " +
                              std::to_string(first.pid) +
                              "); it was left as it is. Let that game end first, or give --prefs "
                              "another file.\n");
    EXPECT_EQ(nlohmann::json::parse(slurp(prefs)), nlohmann::json::parse(R"({"Coin": 50})"));

    EXPECT_THAT(first.send(R"({"do": "pref", "key": "level", "value": 3})"),
                HasSubstr("\"level\":3"));
    EXPECT_EQ(first.end(), 0);
    EXPECT_EQ(nlohmann::json::parse(slurp(prefs)),
              nlohmann::json::parse(R"({"Coin": 50, "level": 3})"));
    Outcome after = gearfuse(flags, "{\"do\": \"pref\", \"key\": \"Coin\", \"value\": 60}\n");
    EXPECT_EQ(after.status, 0) << after.err;
}

// Messages show text from outside as text: a 100 KB script line is cut, bytes that are not UTF-8
// are escaped.
TEST_F(Gearfuse, MessagesCutLongLinesAndEscapeBytesThatAreNotText) {
    std::string line = "{\"do\": \"" + std::string(100 * 1024, 'x') + "\xff\xfe\"}\n";
    Outcome r = gearfuse(fixtures, line);
    EXPECT_EQ(r.status, 2);
    EXPECT_LT(r.err.size(), 2200u) << r.err.substr(0, 300);
    EXPECT_THAT(r.err, HasSubstr("bytes in all)"));
    Outcome bytes = gearfuse(fixtures, "{\"do\": \"ab\xff\xfe\"}\n");
    EXPECT_EQ(bytes.status, 2);
    EXPECT_THAT(bytes.err, HasSubstr("ab\\xff"));
    Outcome control = gearfuse(fixtures, "{\"do\": \"ab\\u001b[2J\"}\n");
    EXPECT_EQ(control.status, 2);
    EXPECT_THAT(control.err, HasSubstr("unknown command \"ab\\x1b[2J\""));
}

TEST_F(Gearfuse, FailuresGiveTheirStatusAndAMessage) {
    // Each `message` is a fragment of standard error, not the whole text. Several values sit at
    // the edge of a type: 1e-300 is above 0 as a double but rounds to 0 as a float, 1e999 is past
    // the double range, and 99999999999 is past 2147483647.
    const struct {
        const char* what;
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"failed expect", fixtures + " --script " + scripts + "failing_expect.jsonl", 1,
         "driver: " + scripts +
             "failing_expect.jsonl:2: expect entity.Board.layer: expected 7, got 6"},
        {"malformed line", fixtures + " --script " + scripts + "malformed.jsonl", 2,
         "driver: " + scripts + "malformed.jsonl:4: not a JSON object"},
        {"missing script", fixtures + " --script nowhere.jsonl", 2,
         "cannot read script nowhere.jsonl"},
        {"folder as script", fixtures + " --script tests", 2, "cannot read script tests"},
        {"missing scene", fixtures + " --scene 7", 2,
         "no scene with index 7 in tests/headless/fixtures/scenes (scenes there: 0, 1"},
        {"scene that does not load", fixtures + " --scene 1", 2,
         "scene: tests/headless/fixtures/scenes/01_driver.json: entities[0].components[0].type: "
         "expected a registered component type, got \"PointerProbe\""},
        {"missing assets", "--headless --assets no/such/dir", 2,
         "assets folder no/such/dir does not exist"},
        {"unknown flag", fixtures + " --bogus", 2,
         "gearfuse: The following argument was not expected: --bogus"},
        {"bad screen", fixtures + " --screen 720", 2, "--screen"},
        {"bad ads mode", fixtures + " --ads sometimes", 2, "--ads"},
        {"bad dt", fixtures + " --dt -1", 2, "--dt"},
        {"bad scene", fixtures + " --scene one", 2, "--scene"},
        // Checked as the type each value is used in, with a short message.
        {"dt that is 0 as a float", fixtures + " --dt 1e-300", 2,
         "gearfuse: --dt: expected a frame time above 0 s and at most 3600 s, as a float, got "
         "\"1e-300\""},
        {"dt past the double range", fixtures + " --dt 1e999", 2, "as a float, got \"1e999\""},
        {"hex dt", fixtures + " --dt 0x1p-4", 2, "got \"0x1p-4\""},
        {"hex scene", fixtures + " --scene 0x10", 2,
         "gearfuse: --scene: expected a whole number from 0 to 2147483647 in decimal, got "
         "\"0x10\""},
        {"scene past int", fixtures + " --scene 99999999999", 2, "got \"99999999999\""},
        {"negative seed", fixtures + " --seed -1", 2,
         "--seed: expected a whole number from 0 to 4294967295 in decimal, got \"-1\""},
        {"empty scene", fixtures + " --scene ''", 2, "--scene: expected a whole number"},
        {"empty script", fixtures + " --script ''", 2,
         "gearfuse: --script: expected a value, got an empty one"},
        {"empty prefs", "--headless --assets tests/headless/fixtures --prefs ''", 2,
         "--prefs: expected a value, got an empty one"},
        {"empty dump", fixtures + " --dump ''", 2, "--dump: expected a value"},
        {"empty assets", "--headless --prefs :memory: --assets ''", 2,
         "--assets: expected a value"},
        // Lost output is no success.
        {"dump to a full device",
         fixtures + " --dump /dev/full --script " + scripts + "plain.jsonl", 2,
         "dump: could not write the dump (No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome r = gearfuse(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // Also holds for the full-device row: dumps that can't reach their file must not turn up
        // on standard output instead.
        EXPECT_THAT(r.out, IsEmpty());
    }
}

// The game recovers from a level it cannot load (the menu comes back), but a script that asked
// for it has not run as written: no status 0 for it.
TEST_F(Gearfuse, ASceneThatCannotBeLoadedDuringTheRunFailsIt) {
    const std::string assets = dir + "/assets";
    fs::copy(gf::test::sourceDir() + "/assets", assets, fs::copy_options::recursive);
    fs::remove(assets + "/templates/scout_player.json");
    const std::string play =
        "{\"do\": \"frames\", \"count\": 2}\n"
        "{\"do\": \"press\", \"entity\": \"PlayButton\"}\n"
        "{\"do\": \"frames\", \"count\": 300}\n";
    Outcome r = gearfuse("--headless --prefs :memory: --assets " + assets, play);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("scout_player.json"));
    EXPECT_THAT(r.err, HasSubstr("gearfuse: scene 1 could not be loaded during the run"));

    // The same script on the whole game loads the level.
    fs::remove_all(assets);
    r = gearfuse("--headless --prefs :memory:", play);
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.err, Not(HasSubstr("could not be loaded")));
}

// Standard output on a full device: the dump that did not arrive stops the run.
TEST_F(Gearfuse, DumpsToAFullStandardOutputStopTheRun) {
    std::string cmd = "cd " + gf::test::sourceDir() + " && " + gf::test::gameBinary() + " " +
                      fixtures + " --script " + scripts + "plain.jsonl >/dev/full 2>" + dir +
                      "/err";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_THAT(slurp(dir + "/err"), HasSubstr("could not write the dump (No space left"));
}

// Whole numbers are decimal: a leading zero is no octal.
TEST_F(Gearfuse, LeadingZerosAreDecimal) {
    // Read as octal, 010 would be 8; the script expects scene 10 and would end with status 1. The
    // seed only has to be accepted.
    Outcome r = gearfuse("--headless --prefs :memory: --scene 010 --seed 010",
                         R"({"do": "expect", "path": "scene", "equals": 10})");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Gearfuse, HelpListsTheFlags) {
    Outcome r = gearfuse("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--headless", "--script", "--dump", "--scene", "--prefs", "--seed",
                             "--dt", "--screen", "--assets", "--ads"}) {
        EXPECT_THAT(r.out, HasSubstr(flag));
    }
}

TEST_F(Gearfuse, ALevelBattlePlaysTheSameOnEveryRun) {
    // The first level's fighters walk round each other in the crowd; two runs of the same script
    // must dump the same positions, byte for byte.
    const std::string script =
        "{\"do\": \"frames\", \"count\": 2}\n"
        "{\"do\": \"call\", \"entity\": \"BattleManager\", \"component\": "
        "\"Robot_BotsManager\", \"op\": \"Robotattack\"}\n"
        "{\"do\": \"seconds\", \"value\": 3}\n"
        "{\"do\": \"dump\", \"what\": [\"entities\"]}\n"
        "{\"do\": \"seconds\", \"value\": 5}\n"
        "{\"do\": \"dump\", \"what\": [\"entities\"]}\n";
    const std::string args = "--headless --prefs :memory: --scene 1";
    Outcome first = gearfuse(args, script);
    ASSERT_EQ(first.status, 0) << first.err;
    Outcome second = gearfuse(args, script);
    ASSERT_EQ(second.status, 0) << second.err;
    // Two empty outputs would also be equal, so this first makes sure both dumps were written.
    // They fall about 3 and 8 seconds after the attack starts, so a late drift shows as well.
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 2);
    // Raw text is compared, not parsed JSON, so a change in key order or number formatting between
    // runs fails too.
    EXPECT_EQ(first.out, second.out);
}

// A player past the fourteenth level presses Play: the level comes from the install's seed,
// which a headless run makes from --seed and keeps in the preference file with the progress.
TEST_F(Gearfuse, TheLevelsPastTheFourteenthFollowTheInstallsSeed) {
    const std::string script =
        "{\"do\": \"pref\", \"key\": \"levelnum\", \"value\": 15}\n"
        "{\"do\": \"pref\", \"key\": \"level\", \"value\": 15}\n"
        "{\"do\": \"frames\", \"count\": 2}\n"
        "{\"do\": \"press\", \"entity\": \"PlayButton\"}\n"
        "{\"do\": \"seconds\", \"value\": 2.7}\n"
        "{\"do\": \"dump\", \"what\": [\"prefs\"]}\n";
    struct Played {
        int scene;
        int seed;
    };
    auto play = [&](const std::string& prefs, int seed) {
        Outcome r =
            gearfuse("--headless --prefs " + prefs + " --seed " + std::to_string(seed), script);
        EXPECT_EQ(r.status, 0) << r.err;
        nlohmann::json d = nlohmann::json::parse(r.out);
        EXPECT_EQ(d["prefs"]["level"], d["scene"]);
        return Played{d["scene"].get<int>(), d["prefs"]["levelseed"].get<int>()};
    };
    std::set<int> scenes;
    for (int seed = 1; seed <= 6; ++seed) {
        const std::string prefs = dir + "/install" + std::to_string(seed) + ".json";
        const Played first = play(prefs, seed);
        EXPECT_EQ(first.seed, seed);
        EXPECT_GE(first.scene, 1);
        EXPECT_LE(first.scene, 14);
        scenes.insert(first.scene);
        // The same install later, whatever the run's seed: its own seed, its own level.
        const Played again = play(prefs, 1000 + seed);
        EXPECT_EQ(again.seed, seed);
        EXPECT_EQ(again.scene, first.scene);
    }
    EXPECT_GT(scenes.size(), 1u) << "six installs all drew the same level";
}

}  // namespace
