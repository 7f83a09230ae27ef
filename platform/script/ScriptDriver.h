// The script driver: reads a JSON Lines script and carries out each command as it is read
// (frames, seconds, pointer, axis, call, pref, dump, expect, and whatever others add). Exit
// statuses: 0 the script ran to its end, 1 an `expect` failed, 2 a line was malformed or a
// command could not be carried out. Dumps go to one stream, one JSON object per line, flushed at
// once; messages go to the other. docs/DRIVER.md is the format.
//
// Both back ends run their scripts here: the headless one on the engine's own input and frame
// step, the window on a seam of its own (ScriptSeam) that pushes SDL events and runs its frame
// loop, with its own commands added. Other parts of the game add commands and dump sections from
// their own files:
//
//     driver.addCommand("press", {"entity"}, [](ScriptDriver& d, const nlohmann::json& c) {
//         Entity& e = d.entityNamed(ScriptDriver::text(c, "entity"));
//         ...
//     });
//     driver.state().addSection("audio", [&](bool consume) { ... });
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"
#include "platform/script/EngineSeam.h"
#include "platform/script/StateDump.h"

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

class ScriptDriver {
  public:
    using Handler = std::function<void(ScriptDriver&, const nlohmann::json& command)>;
    // Screen pixels (origin top left) of a world position, or nothing when there is no camera.
    using Projector = std::function<std::optional<Vec2>(Host&, Vec3 world)>;

    static constexpr int kOk = 0;
    static constexpr int kExpectFailed = 1;
    static constexpr int kBadCommand = 2;

    // Adds the core commands. `defaultDt` is the frame time of frames/seconds without "dt".
    // Input and frames go to the engine itself (EngineSeam).
    ScriptDriver(Host& host, std::ostream& dumps, std::ostream& messages,
                 float defaultDt = 1.0f / 60.0f);
    // The same on a back end's seam, which outlives the driver.
    ScriptDriver(Host& host, ScriptSeam& seam, std::ostream& dumps, std::ostream& messages,
                 float defaultDt = 1.0f / 60.0f);

    // Adds (or replaces) a command. `fields` are the keys it takes besides "do"; any other key
    // on its lines is refused.
    void addCommand(const std::string& name, std::vector<std::string> fields, Handler run);

    // Runs the script to its end, to the first failure or until the back end runs no more
    // frames; returns the exit status.
    int run(std::istream& script, const std::string& scriptName = "stdin");
    // Carries out one line (line numbers from 1); returns -1 to go on, or an exit status.
    int runLine(const std::string& line, std::size_t number);
    // Opens a script file for run(); false with the reason when it cannot be read (a folder
    // opens as a file but reads as nothing).
    static bool openScript(const std::string& path, std::ifstream& in, std::string& error);

    Host& host() { return host_; }
    ScriptSeam& seam() { return *seam_; }
    StateDump& state() { return state_; }
    float defaultDt() const { return defaultDt_; }
    void setScreenProjector(Projector projector) { projector_ = std::move(projector); }
    std::optional<Vec2> projectToScreen(Vec3 world);
    void writeDump(const nlohmann::json& dump);
    // One line of output on the dump stream, flushed (a back end's own report, a probe).
    void writeLine(const std::string& line);

    // With frames off, `frames` and `seconds` check their fields and run nothing: the fuzz target
    // tries thousands of lines a second that way.
    void setFramesOn(bool on) { framesOn_ = on; }
    // One frame of `dt`, unless frames are off or the back end has stopped.
    void stepFrame(float dt);
    // True once the back end ran no more frames: the command in progress returns, and the run
    // ends with status 0 after it.
    bool finished() const { return finished_; }
    void finish() { finished_ = true; }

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

    // `seam`, or the driver's own when null.
    ScriptDriver(Host& host, std::unique_ptr<EngineSeam> ownSeam, ScriptSeam* seam,
                 std::ostream& dumps, std::ostream& messages, float defaultDt);

    Host& host_;
    std::unique_ptr<EngineSeam> ownSeam_;  // when no back end gave one
    ScriptSeam* seam_;
    std::ostream& dumps_;
    std::ostream& messages_;
    float defaultDt_;
    StateDump state_;
    Projector projector_;
    std::map<std::string, Command> commands_;
    std::string scriptName_ = "stdin";
    bool framesOn_ = true;
    bool finished_ = false;
};

}  // namespace gf
