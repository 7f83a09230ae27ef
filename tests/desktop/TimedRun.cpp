// Runs the game with its output read line by line as it comes, in order and with each line's
// arrival time; and the small script builder and sox reader that the window tests share.
#include "TimedRun.h"
#include "TestPaths.h"
#include "XvfbServer.h"

#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace gf::desktoptest {

std::string TimedRun::output() const {
    std::string out;
    for (const TimedLine& line : lines) {
        out += line.text + "\n";
    }
    return out;
}

int TimedRun::lineOf(const std::string& text, int after) const {
    for (int i = after + 1; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<std::size_t>(i)].text.find(text) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

std::vector<nlohmann::json> TimedRun::probes(const std::string& entity) const {
    std::vector<nlohmann::json> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        nlohmann::json j = nlohmann::json::parse(lines[i].text, nullptr, false);
        // is_object() must come first, because value() throws on anything that is not an object,
        // such as the discarded result of a plain log line.
        if (j.is_object() && j.value("probe", "") == entity) {
            j["seconds"] = lines[i].seconds;
            // The same index that lineOf returns, so a probe can be ordered against any other line
            // of the output.
            j["line"] = i;
            out.push_back(std::move(j));
        }
    }
    return out;
}

TimedRun runTimed(const std::string& env, const std::string& args) {
    TimedRun run;
    XvfbServer server;
    if (server.display().empty()) {
        // No test failure is raised here. The status stays -1 and the reason becomes the only
        // line, so a test that checks the status and prints output() shows it.
        run.lines.push_back({0.0, server.error()});
        return run;
    }
    // Joining standard error to standard output in one pipe is what keeps the lines of both in a
    // common order. DISPLAY comes after `env`, so the run's own server wins over a display named
    // there.
    std::string command =
        "cd '" + gf::test::sourceDir() + "' && env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY " + env +
        " DISPLAY=" + server.display() + " ASAN_OPTIONS=detect_leaks=0 timeout 800 '" +
        gf::test::gameBinary() + "' --prefs :memory: " + args + " 2>&1";
    // Taken once the server is up, so its start does not count in the arrival times.
    auto start = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::string pending;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        // fgets hands over at most 4095 characters at a time, so a line of 5000 comes in two
        // pieces and is joined here before it is stored.
        pending += buffer;
        if (pending.empty() || pending.back() != '\n') {
            continue;  // a line longer than the buffer: its time is that of its end
        }
        pending.pop_back();
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.lines.push_back({seconds, pending});
        pending.clear();
    }
    // Waits for the command to end, and so must come before `server` goes out of scope and takes
    // the display away.
    int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

bool haveSox() {
    return std::system("command -v sox >/dev/null 2>&1") == 0;
}

// sox prints its statistics on standard error, hence the 2>&1. Leaving out the second number of
// `trim` makes it run to the end of the file.
SoxStat soxStat(const std::string& wav, double from, double length) {
    std::string command = "sox '" + wav + "' -n trim " + std::to_string(from);
    if (length > 0.0) {
        command += " " + std::to_string(length);
    }
    command += " stat 2>&1";
    SoxStat stat;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return stat;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        stat.text += buffer;
    }
    int raw = ::pclose(pipe);
    // `name` is a regular expression, not plain text: parentheses need escaping, and " +" spans
    // the padding sox puts between words. When nothing matches, `out` keeps its value.
    auto number = [&](const std::string& name, double& out) {
        std::smatch m;
        std::regex pattern(name + R"(:\s+(-?[0-9.]+))");
        if (!std::regex_search(stat.text, m, pattern)) {
            return false;
        }
        out = std::stod(m[1].str());
        return true;
    };
    double maximum = 0.0;
    double minimum = 0.0;
    // The chain stops at the first failure and leaves the later figures at 0, so they mean
    // something only when `ok` is true. `text` is filled either way, for the failure message.
    stat.ok = WIFEXITED(raw) && WEXITSTATUS(raw) == 0 &&
              number("Length \\(seconds\\)", stat.length) && number("RMS +amplitude", stat.rms) &&
              number("Maximum amplitude", maximum) && number("Minimum amplitude", minimum);
    // A stretch between -0.5 and 0.2 gives 0.5.
    stat.maximum = std::max(maximum, -minimum);
    return stat;
}

// dump() without an indent writes no line breaks, which keeps one command to a line. It also
// escapes the strings, so names and paths may hold quotes here.
Script& Script::add(const nlohmann::json& command) {
    text_ += command.dump() + "\n";
    return *this;
}

Script& Script::frames(int count) {
    // A braced list of pairs that each start with a string becomes a JSON object, not an array;
    // the other commands rely on this too.
    return add({{"do", "frames"}, {"count", count}});
}

Script& Script::pointer(const std::string& phase, float x, float y) {
    return add({{"do", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}});
}

Script& Script::pointer(const std::string& phase, const std::string& entity) {
    return add({{"do", "pointer"}, {"phase", phase}, {"entity", entity}});
}

Script& Script::press(const std::string& entity) {
    add({{"do", "pointer"}, {"phase", "down"}, {"entity", entity}});
    frames(1);
    add({{"do", "pointer"}, {"phase", "up"}, {"entity", entity}});
    return frames(2);
}

Script& Script::probe(const std::string& entity) {
    return add({{"do", "probe"}, {"entity", entity}});
}

Script& Script::probeSound(const std::string& sound) {
    return add({{"do", "probe"}, {"sound", sound}});
}

Script& Script::screenshot(const std::string& file) {
    return add({{"do", "screenshot"}, {"file", file}});
}

Script& Script::waitFor(const std::string& entity, int maxFrames) {
    return add({{"do", "wait"}, {"entity", entity}, {"max", maxFrames}});
}

// `equals` is a JSON value and keeps its type in the script, so the text "2" and the number 2 are
// different things to wait for.
Script& Script::waitFor(const std::string& entity, const std::string& component,
                        const std::string& field, const nlohmann::json& equals, int maxFrames) {
    return add({{"do", "wait"},
                {"entity", entity},
                {"component", component},
                {"field", field},
                {"equals", equals},
                {"max", maxFrames}});
}

Script& Script::waitSeconds(double seconds) {
    return add({{"do", "wait"}, {"seconds", seconds}});
}

Script& Script::waitForSound(const std::string& sound, double maxSeconds) {
    return add({{"do", "wait"}, {"sound", sound}, {"max_seconds", maxSeconds}});
}

Script& Script::playFirstLevelAndAttack() {
    frames(3);
    press("PlayButton");
    // 300 frames are 10 s at 1/30 s a frame and 5 s at 1/60 s, so the limit leaves room at either
    // step.
    waitFor("AttackButton", 300);  // the loading panel stays up 2.5 s
    frames(3);
    // The two fighters the level grants make the battle a few seconds shorter.
    press("AddButton");
    press("AddButton");
    // Returns with the attack only just ordered; the caller adds its own wait for the outcome,
    // such as the win panel.
    return press("AttackButton");
}

// Replaces the file but keeps the text, so the script can be extended and written again.
void Script::write(const std::string& path) const {
    std::ofstream(path) << text_;
}

}  // namespace gf::desktoptest
