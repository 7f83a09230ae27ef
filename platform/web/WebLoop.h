// The game's frame loop in a browser page: the window back end stepped on the browser's
// animation frames by the real time between them (at most 0.1 s), paused with its sound while
// the tab is hidden, the preference file copied into IndexedDB whenever it changed, and the
// drawing buffer's scale following how quickly frames come (DrawingScale).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/web/DrawingScale.h"

namespace gf {

class Host;
class DesktopBackend;

class WebLoop {
  public:
    // The page mounts its IndexedDB store here before the game starts (prefs_prejs.js).
    static constexpr const char* kPrefsPath = "/prefs/prefs.json";

    // Takes the game over and runs it on the page's animation frames. Returns at once; the page
    // goes on running the loop (there is no end: the player closes the tab).
    static void start(std::unique_ptr<Host> host, std::unique_ptr<DesktopBackend> backend);
    // The running loop, or null before start.
    static WebLoop* current();

    WebLoop(std::unique_ptr<Host> host, std::unique_ptr<DesktopBackend> backend);
    ~WebLoop();
    WebLoop(const WebLoop&) = delete;
    WebLoop& operator=(const WebLoop&) = delete;

    void frame();
    void setHidden(bool hidden);
    bool paused() const { return hidden_; }
    long frames() const { return frames_; }
    float drawingScale() const { return drawingScale_.scale(); }
    Host& host() { return *host_; }

  private:
    void savePrefsIfChanged();

    std::unique_ptr<Host> host_;
    std::unique_ptr<DesktopBackend> backend_;
    std::map<std::string, int> savedPrefs_;
    DrawingScale drawingScale_;
    double lastMs_ = 0.0;
    long frames_ = 0;
    int scene_ = -1;  // the scene the page was last told of
    bool hidden_ = false;
};

}  // namespace gf
