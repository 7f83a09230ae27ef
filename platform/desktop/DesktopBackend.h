// The desktop back end: opens the window, installs the renderer, the ImGui GUI and OpenAL audio
// into a Host, and runs the frame loop (events -> engine step with the real frame time ->
// ImGui -> present). init / run / shutdown; one instance per run.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "host/core/Types.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/DesktopScript.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FrameProfile.h"
#include "platform/desktop/ImGuiLayer.h"

namespace gf {

class Host;
class SceneRenderer;
class CanvasRenderer;
class DesktopRenderService;
class OverlayRenderer;
class OverlaySource;

struct DesktopOptions {
    WindowOptions window;
    std::string screenshotPath;  // write a PNG of the last frame and exit
    int frames = 0;              // frames to run; 0: until the player quits
    std::string scriptPath;      // a desktop script (docs/DESKTOP.md)
    bool profile = false;        // print the median frame costs at exit
    // Frame time passed to the engine; 0 means the real time between frames. Screenshots,
    // scripts and profiles use a fixed step so that they come out the same on any machine.
    float fixedDt = 0.0f;
};

class DesktopBackend {
  public:
    DesktopBackend();
    ~DesktopBackend();
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // The preference file in SDL's per-user folder for this game (empty if SDL has none).
    static std::string preferencePath();

    // Opens the window and plugs the back end into the host. On failure says why, and
    // windowFailed() tells a missing display (or GL) from a bad script.
    bool init(Host& host, const DesktopOptions& options, std::string& error);
    // The same in steps, in this order, each stopping as init does (a page runs one per task):
    // the window and its GL context, the GUI and its font atlas, the renderers and the rest.
    bool initWindow(Host& host, const DesktopOptions& options, std::string& error);
    bool initGui(std::string& error);
    bool initRenderers(std::string& error);
    bool windowFailed() const { return windowFailed_; }
    // Runs frames until the player quits, the frame count is reached or the script ends.
    // Returns the process exit status: 0, 1 (a screenshot could not be written), 2 (script).
    int run();
    // One frame driven from outside (a browser's animation frame): events, the engine step by
    // `dt`, the present. False when the player asked to quit.
    bool playFrame(float dt);
    void shutdown();

    // Banners and full-screen ads of a back-end service, drawn over everything (after init).
    void setOverlaySource(std::unique_ptr<OverlaySource> source);
    // Told the SDL name of each key pressed ("Escape", "F11"), for the run's recording.
    void setKeyListener(std::function<void(const std::string&)> listener) {
        keyListener_ = std::move(listener);
    }
    // The shortest frame time passed to the engine: two frames a clock tick apart still move it.
    static constexpr float kShortestDt = 1e-4f;

    const FrameProfile& profile() const { return profile_; }

  private:
    bool pollEvents();  // false when the player asked to quit
    bool idle();        // a script waits in wall time: pump the window, false on a quit request
    // One frame of the loop: events, the step by `dt`, pictures, the present, the profile.
    // False when the run is over (the player quit, --frames reached): no frame ran.
    bool loopFrame(float dt);
    FrameSample runFrame(float dt, bool measure);  // the sample is filled when measuring
    bool takeScreenshot(const std::string& path, float scale);

    Host* host_ = nullptr;
    DesktopOptions options_;
    DesktopWindow window_;
    DesktopInput input_;
    ImGuiLayer imgui_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<CanvasRenderer> canvas_;
    std::unique_ptr<OverlayRenderer> overlays_;
    DesktopRenderService* renderService_ = nullptr;  // owned by the host
    std::ifstream scriptFile_;
    std::unique_ptr<DesktopScript> script_;
    FrameProfile profile_;
    std::function<void(const std::string&)> keyListener_;
    int frameLimit_ = 0;  // 0: none
    int framesRun_ = 0;
    bool screenshotFailed_ = false;
    bool started_ = false;
    bool windowFailed_ = false;
};

}  // namespace gf
