// The script runner: JSON Lines in, one command at a time, exit status out. The commands
// themselves live in a table (CoreCommands.cpp adds the core ones); input and frames go through
// the seam.
#include "platform/script/ScriptDriver.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/JsonText.h"
#include "host/core/Log.h"
#include "platform/script/CoreCommands.h"
#include "platform/script/ReplayCommands.h"

namespace gf {

namespace {

// Enough for hours of simulated play at 60 frames a second; more is a typo.
constexpr long kMaxFrames = 10'000'000;

// Also takes off the '\r' that getline leaves on a line with Windows line ends. A line of nothing
// but white space becomes empty, which runLine() skips.
std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return {};
    }
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

ScriptDriver::ScriptDriver(Host& host, std::ostream& dumps, std::ostream& messages, float defaultDt)
    : ScriptDriver(host, std::make_unique<EngineSeam>(host), nullptr, dumps, messages, defaultDt) {}

// The caller keeps ownership of `seam`, which must outlive the driver; the constructor above makes
// and owns an EngineSeam instead.
ScriptDriver::ScriptDriver(Host& host, ScriptSeam& seam, std::ostream& dumps,
                           std::ostream& messages, float defaultDt)
    : ScriptDriver(host, nullptr, &seam, dumps, messages, defaultDt) {}

// Both public constructors end here, with either `ownSeam` or `seam` set and the other null. seam_
// is read from the member ownSeam_, since the parameter has been moved from by then, so ownSeam_
// has to be initialized before seam_.
ScriptDriver::ScriptDriver(Host& host, std::unique_ptr<EngineSeam> ownSeam, ScriptSeam* seam,
                           std::ostream& dumps, std::ostream& messages, float defaultDt)
    : host_(host),
      ownSeam_(std::move(ownSeam)),
      seam_(seam != nullptr ? seam : ownSeam_.get()),
      dumps_(dumps),
      messages_(messages),
      defaultDt_(defaultDt),
      state_(host) {
    addCoreCommands(*this);
    addReplayCommands(*this);
}

// A name added again replaces the earlier command, fields and handler both, so the order of
// registration decides which one runs.
void ScriptDriver::addCommand(const std::string& name, std::vector<std::string> fields,
                              Handler run) {
    commands_[name] = Command{std::move(fields), std::move(run)};
}

// Each line is carried out before the next is read, so a script can come from a live stream. Once
// a command sets finished_, no further line is waited for. Running out of lines is kOk.
int ScriptDriver::run(std::istream& script, const std::string& scriptName) {
    scriptName_ = scriptName;
    std::string line;
    std::size_t number = 0;
    while (!finished_ && std::getline(script, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in an
        // editor.
        ++number;
        int status = runLine(line, number);
        if (status >= 0) {
            return status;
        }
    }
    return kOk;
}

// Returns -1 to go on with the next line, or the exit status that ends the run. Problems in the
// line and exceptions from its handler both leave through `stop`, which writes one message with
// the script's name and line number.
int ScriptDriver::runLine(const std::string& raw, std::size_t number) {
    std::string where = "driver: " + scriptName_ + ":" + std::to_string(number) + ": ";
    std::string line = trimmed(raw);
    if (line.empty() || line.front() == '#') {
        return -1;
    }
    auto stop = [&](int status, const std::string& message) {
        messages_ << shownText(where + message) << std::endl;
        return status;
    };
    nlohmann::json command;
    try {
        command = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error ..."
        std::string what = e.what();
        auto column = what.find("column ");
        return stop(kBadCommand, "not a JSON object (" +
                                     (column == std::string::npos ? what : what.substr(column)) +
                                     ")");
    } catch (const nlohmann::json::exception& e) {
        // A number past the double range ("1e999"): "[json.exception.out_of_range.406] ..."
        std::string what = e.what();
        // Drops the library's bracketed tag; the 2 steps over "] ". If the mark is not found, the
        // whole text is shown.
        auto close = what.find("] ");
        return stop(kBadCommand, "not a JSON object (" +
                                     (close == std::string::npos ? what : what.substr(close + 2)) +
                                     ")");
    }
    if (!command.is_object()) {
        return stop(kBadCommand, "expected a JSON object, got " + describeJson(command));
    }
    auto doIt = command.find("do");
    if (doIt == command.end() || !doIt->is_string()) {
        return stop(kBadCommand, "expected \"do\" with a command name");
    }
    std::string name = doIt->get<std::string>();
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        std::string known;
        for (const auto& [n, c] : commands_) {
            known += (known.empty() ? "" : ", ") + n;
        }
        return stop(kBadCommand, "unknown command \"" + name + "\" (known: " + known + ")");
    }
    // Fields are checked before the handler runs, so a misspelt optional field stops the script
    // instead of being ignored with the command half meant. "do" is accepted for each command and
    // need not be in its list.
    for (const auto& [key, value] : command.items()) {
        bool known = key == "do";
        for (const auto& f : it->second.fields) {
            known = known || key == f;
        }
        if (!known) {
            return stop(kBadCommand, name + ": unknown field \"" + key + "\"");
        }
    }
    try {
        it->second.run(*this, command);
    } catch (const ExpectFailure& e) {
        return stop(kExpectFailed, e.what());
    } catch (const CommandError& e) {
        return stop(kBadCommand, name + ": " + e.what());
    } catch (const std::exception& e) {
        return stop(kBadCommand, name + " could not be carried out: " + e.what());
    }
    // The handler may have set finished_, through stepFrame() for one; that ends the run as a
    // success.
    return finished_ ? kOk : -1;
}

bool ScriptDriver::openScript(const std::string& path, std::ifstream& in, std::string& error) {
    // Cleared so that an old error is not reported as the reason. On some systems a folder opens
    // without an error, hence the is_directory() test: errno is then still 0 and the message says
    // it is a folder.
    errno = 0;
    in.open(path);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(path, ec)) {
        int why = errno;
        error = "cannot read script " + path + " (" +
                std::string(why != 0 ? std::strerror(why) : "a folder, not a file") + ")";
        return false;
    }
    return true;
}

// Without a projector there is no answer, and callers have to handle the empty result.
std::optional<Vec2> ScriptDriver::projectToScreen(Vec3 world) {
    if (!projector_) {
        return std::nullopt;
    }
    return projector_(host_, world);
}

void ScriptDriver::writeDump(const nlohmann::json& dump) {
    writeLine(dumpJson(dump));
}

void ScriptDriver::writeLine(const std::string& line) {
    errno = 0;
    dumps_ << line << '\n';
    // Flushed at once so that a reader gets each dump as it is made, and so that a failed write
    // shows in the stream's state here and not after later commands.
    dumps_.flush();
    if (!dumps_) {
        // A dump that did not reach its reader is no success: the run stops here.
        int error = errno;
        throw CommandError("could not write the dump (" +
                           std::string(error != 0 ? std::strerror(error) : "write failed") + ")");
    }
}

// The count is checked even when frames are off, so a bad one is reported either way. 0 runs
// nothing. The loop looks at both flags before each frame, because a frame can end the run partway
// through the count.
void ScriptDriver::runFrames(long count, float dt) {
    if (count < 0 || count > kMaxFrames) {
        throw CommandError("expected a frame count from 0 to " + std::to_string(kMaxFrames) +
                           ", got " + std::to_string(count));
    }
    for (long i = 0; i < count && framesOn_ && !finished_; ++i) {
        stepFrame(dt);
    }
}

// Tests the flags itself, since it can be called without runFrames(). A false from the seam means
// no more frames: finished_ is set, and runLine() then ends the script with kOk.
void ScriptDriver::stepFrame(float dt) {
    if (framesOn_ && !finished_ && !seam_->runFrame(dt)) {
        finished_ = true;
    }
}

// Throws where findEntity() gives null, so a handler can use the result without a test; runLine()
// turns the throw into a message and kBadCommand.
Entity& ScriptDriver::entityNamed(const std::string& nameWithIndex) {
    Entity* e = state_.findEntity(nameWithIndex);
    if (e == nullptr) {
        throw CommandError("no active entity named \"" + nameWithIndex + "\"");
    }
    return *e;
}

std::string ScriptDriver::text(const nlohmann::json& command, const std::string& key) {
    auto it = command.find(key);
    if (it == command.end() || !it->is_string()) {
        throw CommandError("\"" + key + "\" must be a text, got " +
                           (it == command.end() ? "nothing" : describeJson(*it)));
    }
    return it->get<std::string>();
}

// Takes whole and fractional numbers alike, but not a text such as "5". A missing key and a wrong
// type share one message, which says what was found.
double ScriptDriver::number(const nlohmann::json& command, const std::string& key) {
    auto it = command.find(key);
    if (it == command.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        throw CommandError("\"" + key + "\" must be a number, got " +
                           (it == command.end() ? "nothing" : describeJson(*it)));
    }
    return it->get<double>();
}

float ScriptDriver::floatNumber(const nlohmann::json& command, const std::string& key) {
    double v = number(command, key);
    // A double beyond the float range has no defined conversion, so it is refused before the cast:
    // 1e39 fails, as the largest float is about 3.4e38. The abs covers negative values.
    if (std::abs(v) > std::numeric_limits<float>::max()) {
        throw CommandError("\"" + key + "\" is too large, got " + describeJson(command[key]));
    }
    return static_cast<float>(v);
}

std::int64_t ScriptDriver::integer(const nlohmann::json& command, const std::string& key) {
    auto it = command.find(key);
    // is_number_integer() is true for unsigned values too, and one past the signed range would
    // come back negative: 9223372036854775808 is refused, 9223372036854775807 passes. 3.0 is
    // refused as well, being a floating-point value in JSON.
    bool ok = it != command.end() && it->is_number_integer() &&
              !(it->is_number_unsigned() &&
                it->get<std::uint64_t>() >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!ok) {
        throw CommandError("\"" + key + "\" must be a whole number, got " +
                           (it == command.end() ? "nothing" : describeJson(*it)));
    }
    return it->get<std::int64_t>();
}

std::string ScriptDriver::frameTimeProblem(double seconds) {
    // Checked as the float the clock adds up: a tiny value that would become 0 (or lose all its
    // digits) there would stop time.
    auto asFloat = static_cast<float>(seconds);
    // Returns the reason, or an empty text when the time is good. The least allowed is the
    // smallest normal float, about 1.18e-38, so 1e-40 is refused though it is above 0. The negated
    // comparison also turns away NaN.
    if (!std::isfinite(seconds) || !(asFloat >= std::numeric_limits<float>::min()) ||
        seconds > kMostFrameTime) {
        return "must be a frame time above 0 s and at most 3600 s, as a float";
    }
    return {};
}

// Only a "dt" in the command is checked; `fallback` is returned as it is, so the caller has to
// pass a usable one.
float ScriptDriver::frameTime(const nlohmann::json& command, float fallback) {
    if (!command.contains("dt")) {
        return fallback;
    }
    double dt = number(command, "dt");
    std::string why = frameTimeProblem(dt);
    if (!why.empty()) {
        throw CommandError("\"dt\" " + why + ", got " + describeJson(command["dt"]));
    }
    return static_cast<float>(dt);
}

}  // namespace gf
