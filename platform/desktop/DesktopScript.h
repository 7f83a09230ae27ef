// A script for the desktop window: the script driver's commands (docs/DRIVER.md), with input and
// frames through the window, and the window's own commands: "key", "resize", "probe", "wait" and
// "screenshot"; "pointer" also takes "device": "touch". Pointer and key commands become SDL
// events, so the window takes them through the very path a player's mouse, finger or keyboard
// takes; "wait" also waits in wall time, for seconds or until a sound is over, running no frames.
// docs/DESKTOP.md lists the commands.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"
#include "platform/script/ScriptSeam.h"

namespace gf {

class Host;
class Entity;
class DesktopWindow;
class OpenAlAudioBackend;
class ScriptDriver;

class DesktopScript : public ScriptSeam {
  public:
    // One frame of the window's loop (false: the run is over); pumping the window while a script
    // waits in wall time (false: the player asked to quit).
    using FrameRunner = std::function<bool(float dt)>;
    using Idler = std::function<bool()>;

    // Dumps and reports go to standard output, messages to standard error. The driver is made
    // here, so that `log.contains` sees what the first scene logs as it loads.
    DesktopScript(Host& host, DesktopWindow& window, float dt);
    ~DesktopScript() override;
    DesktopScript(const DesktopScript&) = delete;
    DesktopScript& operator=(const DesktopScript&) = delete;

    // The device a "wait" or "probe" for a sound asks (null: no sound plays, such a wait is over
    // at once).
    void setAudio(OpenAlAudioBackend* audio) { audio_ = audio; }
    // Runs the script on the window's frame loop; returns the driver's exit status.
    int run(std::istream& script, const std::string& name, FrameRunner frame, Idler idle);

    // Where the picture of the frame being run goes, empty when the script wants none.
    const std::string& screenshotRequest() const { return screenshot_; }
    float screenshotScale() const { return screenshotScale_; }  // 1: the window's own size

    bool runFrame(float dt) override;
    void pointer(PointerPhase phase, Vec2 pixels, const nlohmann::json& command) override;
    std::vector<std::string> pointerFields() const override { return {"device"}; }
    void axis(const std::string& name, float value) override;
    // An entity with a RectTransform is aimed at the centre of its rectangle.
    std::optional<Vec2> aim(ScriptDriver& driver, Entity& entity) override;

  private:
    void addCommands();
    void key(const nlohmann::json& command);
    void resize(const nlohmann::json& command);
    void probe(const nlohmann::json& command);
    void probeSound(const nlohmann::json& command);
    void screenshot(const nlohmann::json& command);
    void wait(const nlohmann::json& command);
    // Frames go by until the entity is active (and its component's field equals the value).
    void waitForEntity(const nlohmann::json& command);
    // Wall time passes, frames do not: for "seconds", or until no voice plays the "sound".
    void waitInWallTime(const nlohmann::json& command);
    bool conditionHolds(const nlohmann::json& command);

    Host& host_;
    DesktopWindow& window_;
    FrameRunner frame_;
    Idler idle_;
    std::unique_ptr<ScriptDriver> driver_;
    OpenAlAudioBackend* audio_ = nullptr;
    std::string screenshot_;
    float screenshotScale_ = 1.0f;
    Vec2 lastPointer_{0.0f};
};

}  // namespace gf
