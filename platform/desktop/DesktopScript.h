// A script for the desktop window, in the headless driver's JSON Lines form: "frames", "pointer"
// (x/y pixels or an entity, optionally "device": "touch"), "key", "resize", "probe", "wait" and
// "screenshot"; "wait" also waits in wall time, for seconds or until a sound is over. Pointer and
// key commands become SDL events, so the window takes them through the very path a player's mouse,
// finger or keyboard takes. docs/DESKTOP.md lists the commands.
#pragma once

#include <chrono>
#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"

namespace gf {

class Host;
class Entity;
class DesktopWindow;
class OpenAlAudioBackend;

// Paused: run no frame now; keep the window's events pumping and ask again (a wall-time wait).
enum class ScriptStatus { Running, Paused, Finished, Failed };

class DesktopScript {
  public:
    bool load(const std::string& path, std::string& error);
    // The same from a stream; `path` names it in messages.
    bool parse(std::istream& in, const std::string& path, std::string& error);
    bool loaded() const { return loaded_; }
    // The device a "wait" for a sound asks (null: no sound plays, such a wait is over at once).
    void setAudio(OpenAlAudioBackend* audio) { audio_ = audio; }

    // Before each frame's events are polled: carries out commands until one needs a frame.
    // Running: run this frame. Paused: no frame yet, call again shortly. Finished: the script is
    // done, run no more frames. Failed: error().
    ScriptStatus beforeFrame(Host& host, DesktopWindow& window);

    // Where the picture of this frame goes, empty when the script wants none.
    const std::string& screenshotRequest() const { return screenshot_; }
    float screenshotScale() const { return screenshotScale_; }  // 1: the window's own size
    const std::string& error() const { return error_; }

  private:
    struct Command {
        int line;
        nlohmann::json json;
    };
    bool execute(const Command& command, Host& host, DesktopWindow& window);
    bool pointer(const Command& command, Host& host, DesktopWindow& window);
    bool key(const Command& command);
    bool probe(const Command& command, Host& host);
    bool probeSound(const Command& command);
    bool resolve(const Command& command, Host& host, Vec2& pixels);
    Entity* findEntity(const Command& command, Host& host);
    bool screenPosition(const Command& command, Host& host, Entity& entity, Vec2& pixels);
    bool fail(const Command& command, const std::string& why);
    // "wait": frames go by until the entity is active (and its component's field equals the
    // value); Finished here means the wait is over, Failed that it ran out of frames.
    ScriptStatus keepWaiting(Host& host);
    ScriptStatus startWait(const Command& command, Host& host);
    // "wait" for "seconds" or a "sound": wall time passes, frames do not.
    ScriptStatus keepWaitingWall();
    bool conditionHolds(const Command& command, Host& host);

    std::vector<Command> commands_;
    const Command* waiting_ = nullptr;  // the "wait" in progress
    int waitedFrames_ = 0;
    std::chrono::steady_clock::time_point waitStarted_;
    std::chrono::steady_clock::time_point lastTick_;  // advances a silent device's clock
    OpenAlAudioBackend* audio_ = nullptr;
    std::size_t next_ = 0;
    int framesLeft_ = 0;
    std::string screenshot_;
    float screenshotScale_ = 1.0f;
    std::string error_;
    Vec2 lastPointer_{0.0f};
    bool loaded_ = false;
};

}  // namespace gf
