// The scripted driver: reads a JSON Lines script and carries out each command as it is read
// (frames, seconds, pointer, axis, call, pref, dump, expect, and whatever others add). Exit
// statuses: 0 the script ran to its end, 1 an `expect` failed, 2 a line was malformed or a
// command could not be carried out. Dumps go to one stream, one JSON object per line, flushed at
// once; messages go to the other.
//
// Other parts of the game add commands and dump sections from their own files:
//
//     driver.addCommand("press", {"entity"}, [](HeadlessDriver& d, const nlohmann::json& c) {
//         Entity& e = d.entityNamed(HeadlessDriver::text(c, "entity"));
//         ...
//     });
//     driver.state().addSection("audio", [&](bool consume) { ... });
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"
#include "platform/headless/StateDump.h"

namespace gf {

class Host;
class Entity;

// Thrown by a command that cannot be carried out (exit status 2).
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
// Thrown by a failed check (exit status 1).
class ExpectFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class HeadlessDriver {
  public:
    using Handler = std::function<void(HeadlessDriver&, const nlohmann::json& command)>;
    // Screen pixels (origin top left) of a world position, or nothing when there is no camera.
    using Projector = std::function<std::optional<Vec2>(Host&, Vec3 world)>;

    static constexpr int kOk = 0;
    static constexpr int kExpectFailed = 1;
    static constexpr int kBadCommand = 2;

    // Adds the core commands. `defaultDt` is the frame time of frames/seconds without "dt".
    HeadlessDriver(Host& host, std::ostream& dumps, std::ostream& messages,
                   float defaultDt = 1.0f / 60.0f);

    // Adds (or replaces) a command. `fields` are the keys it takes besides "do"; any other key
    // on its lines is refused.
    void addCommand(const std::string& name, std::vector<std::string> fields, Handler run);
    bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }

    // Runs the script to its end or to the first failure; returns the exit status.
    int run(std::istream& script, const std::string& scriptName = "stdin");
    // Carries out one line (line numbers from 1); returns -1 to go on, or an exit status.
    int runLine(const std::string& line, std::size_t number);

    Host& host() { return host_; }
    StateDump& state() { return state_; }
    float defaultDt() const { return defaultDt_; }
    void setScreenProjector(Projector projector) { projector_ = std::move(projector); }
    std::optional<Vec2> projectToScreen(Vec3 world);
    void writeDump(const nlohmann::json& dump);

    // With frames off, `frames` and `seconds` check their fields and run nothing: the fuzz target
    // tries thousands of lines a second that way.
    void setFramesOn(bool on) { framesOn_ = on; }
    // One frame of `dt`, unless frames are off.
    void stepFrame(float dt);

    // For handlers: runs frames; the first active entity of a name ("NAME#k": the k-th) or a
    // CommandError; fields of a command line, checked, or a CommandError naming the field.
    void runFrames(long count, float dt);
    Entity& entityNamed(const std::string& nameWithIndex);
    static std::string text(const nlohmann::json& command, const std::string& key);
    static double number(const nlohmann::json& command, const std::string& key);
    // A number that fits a float (screen positions, axis values).
    static float floatNumber(const nlohmann::json& command, const std::string& key);
    static std::int64_t integer(const nlohmann::json& command, const std::string& key);
    static float frameTime(const nlohmann::json& command, float fallback);
    // Why a frame time in seconds cannot be used ("must be ..."), or empty: checked as the float
    // the clock adds up. The --dt flag is checked by it too.
    static std::string frameTimeProblem(double seconds);
    static constexpr double kMostFrameTime = 3600.0;

  private:
    struct Command {
        std::vector<std::string> fields;
        Handler run;
    };

    Host& host_;
    std::ostream& dumps_;
    std::ostream& messages_;
    float defaultDt_;
    StateDump state_;
    Projector projector_;
    std::map<std::string, Command> commands_;
    std::string scriptName_ = "stdin";
    bool framesOn_ = true;
};

}  // namespace gf
