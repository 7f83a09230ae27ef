// The game's frame loop in a browser page: the window back end stepped on the browser's
// animation frames by the real time between them (at most 0.1 s), paused with its sound while
// the tab is hidden or the page covers the game (a phone held sideways), the preference file
// copied into IndexedDB whenever it changed, and the drawing buffer's scale following how quickly
// frames come (DrawingScale).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/core/Entity.h"
#include "host/core/Ref.h"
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
    // The page shows a card over the game (page.js: "Turn your phone").
    void setCovered(bool covered);
    bool paused() const { return hidden_ || covered_; }
    long frames() const { return frames_; }
    float drawingScale() const { return drawingScale_.scale(); }
    Host& host() { return *host_; }
    const DesktopBackend& backend() const { return *backend_; }
    // The copy into IndexedDB ended (library_gearfuse.js): a failure is a failed save, which the
    // next change and the tab's hiding try again.
    void prefsCopied(bool ok, const std::string& why);

  private:
    void savePrefsIfChanged(bool again = false);
    void setPaused(bool hidden, bool covered);
    // Tells the page the levels won; `saved` when a change of the progress was just stored.
    void tellProgress(bool saved);
    // Tells the page whether the menu's own buttons are up (not the showcase or the level map,
    // which take the whole screen): the page's Share and Install go with them.
    void tellMenu();

    std::unique_ptr<Host> host_;
    std::unique_ptr<DesktopBackend> backend_;
    std::map<std::string, int> savedPrefs_;
    DrawingScale drawingScale_;
    double lastMs_ = 0.0;
    long frames_ = 0;
    int scene_ = -1;          // the scene the page was last told of
    Ref<Entity> playButton_;  // the menu's Play button, looked up once per scene
    int menu_ = -1;           // what the page was last told of the menu's buttons
    int sceneLoads_ = -1;     // the host's scene loads when playButton_ was looked up
    bool hidden_ = false;
    bool copyFailed_ = false;
    bool covered_ = false;
};

}  // namespace gf
