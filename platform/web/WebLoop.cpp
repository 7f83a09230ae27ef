// The page's frame loop. The browser calls frame() once per animation frame; nothing blocks.
#include "platform/web/WebLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/desktop/DesktopBackend.h"

extern "C" {
// library_gearfuse.js
void gearfuse_prefs_sync();
void gearfuse_audio_pause(int paused);
void gearfuse_audio_unlock_on_input();
void gearfuse_first_frame();
void gearfuse_scene(int index);
void gearfuse_menu(int shown);
double gearfuse_device_ratio();
void gearfuse_drawing_scale(double scale);
void gearfuse_progress(int levelsWon, int saved);
}

namespace gf {

namespace {

constexpr float kFirstDt = 1.0f / 60.0f;
constexpr float kLongestDt = 0.1f;  // after a stall the game slows down instead of jumping
// The level counter the game keeps: the level reached, 1 for a new player.
constexpr const char* kLevelReachedKey = "levelnum";

WebLoop* running = nullptr;

void onFrame(void* loop) {
    static_cast<WebLoop*>(loop)->frame();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* loop) {
    static_cast<WebLoop*>(loop)->setHidden(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

WebLoop::WebLoop(std::unique_ptr<Host> host, std::unique_ptr<DesktopBackend> backend)
    : host_(std::move(host)),
      backend_(std::move(backend)),
      savedPrefs_(host_->prefs().all()),
      drawingScale_(gearfuse_device_ratio()) {}

WebLoop::~WebLoop() {
    backend_->shutdown();
    backend_.reset();
    host_.reset();
}

void WebLoop::start(std::unique_ptr<Host> host, std::unique_ptr<DesktopBackend> backend) {
    // Lives as long as the page: the browser owns the loop from here on.
    running = new WebLoop(std::move(host), std::move(backend));
    emscripten_set_visibilitychange_callback(running, EM_FALSE, onVisibility);
    gearfuse_audio_unlock_on_input();
    emscripten_set_main_loop_arg(onFrame, running, 0, EM_FALSE);
}

WebLoop* WebLoop::current() {
    return running;
}

void WebLoop::frame() {
    if (paused()) {
        return;
    }
    double now = emscripten_get_now();
    if (frames_ > 0 && drawingScale_.frame(now - lastMs_, gearfuse_device_ratio())) {
        gearfuse_drawing_scale(drawingScale_.scale());  // SDL sizes the canvas anew: this frame
    }
    float dt = frames_ == 0 ? kFirstDt
                            : std::clamp(static_cast<float>((now - lastMs_) / 1000.0),
                                         DesktopBackend::kShortestDt, kLongestDt);
    lastMs_ = now;
    // A page has no quit: Escape and the like do nothing here, the player closes the tab.
    backend_->playFrame(dt);
    savePrefsIfChanged();
    if (++frames_ == 1) {
        gearfuse_first_frame();
        tellProgress(false);
    }
    if (int scene = host_->activeSceneIndex(); scene != scene_) {
        scene_ = scene;
        gearfuse_scene(scene);
    }
    tellMenu();
}

void WebLoop::tellMenu() {
    if (host_->sceneLoads() != sceneLoads_) {
        // Once per scene loaded (the menu again after a reset, too); the menu may open on its
        // level map, with Play hidden, so inactive entities count.
        sceneLoads_ = host_->sceneLoads();
        playButton_.reset();
        if (host_->activeSceneIndex() == 0) {
            host_->forEachEntity([this](Entity& e) {
                if (!playButton_ && e.name() == "PlayButton") {
                    playButton_ = Ref<Entity>(&e);
                }
            });
        }
    }
    const Entity* play = playButton_.get();
    const int shown = play != nullptr && play->activeInHierarchy() ? 1 : 0;
    if (shown != menu_) {
        menu_ = shown;
        gearfuse_menu(shown);
    }
}

void WebLoop::setHidden(bool hidden) {
    setPaused(hidden, covered_);
}

void WebLoop::setCovered(bool covered) {
    setPaused(hidden_, covered);
}

void WebLoop::setPaused(bool hidden, bool covered) {
    bool was = paused();
    bool wasHidden = hidden_;
    hidden_ = hidden;
    covered_ = covered;
    if (hidden_ != wasHidden) {
        host_->log().info(hidden_ ? "web: tab hidden, game paused"
                                  : "web: tab shown, game goes on");
    }
    if (paused() == was) {
        return;
    }
    gearfuse_audio_pause(paused() ? 1 : 0);
    if (paused()) {
        // The page may be gone after this (a tab closed on a phone): the last try to save.
        host_->prefs().flush();
        savePrefsIfChanged(copyFailed_);
    } else {
        lastMs_ = emscripten_get_now();  // the paused time is not game time
    }
}

void WebLoop::savePrefsIfChanged(bool again) {
    // The store has already replaced its file atomically in the page's file system; the copy
    // into IndexedDB goes in one transaction.
    // A storage that could not be read at the start is never written over: the copy would
    // replace the progress it still holds.
    const PreferenceStore& prefs = host_->prefs();
    if (prefs.path().empty() || (prefs.all() == savedPrefs_ && !again) ||
        prefs.trouble() == PreferenceStore::Trouble::unread) {
        return;
    }
    savedPrefs_ = prefs.all();
    gearfuse_prefs_sync();
    tellProgress(true);
}

void WebLoop::tellProgress(bool saved) {
    gearfuse_progress(std::max(0, host_->prefs().getInt(kLevelReachedKey, 1) - 1), saved ? 1 : 0);
}

void WebLoop::prefsCopied(bool ok, const std::string& why) {
    copyFailed_ = !ok;
    if (ok) {
        host_->prefs().copySaved();
        return;
    }
    // The next change copies again (the whole folder: what failed goes too), and so does the
    // tab's hiding.
    std::string cause = why.find("Quota") != std::string::npos ? "the browser's storage is full"
                                                               : "the browser's storage refused it";
    host_->prefs().copyFailed("the copy in the browser's storage failed (" + why + ")", cause);
}

}  // namespace gf

// library_gearfuse.js, when a copy into IndexedDB ends.
extern "C" EMSCRIPTEN_KEEPALIVE void gf_web_prefs_copied(int ok, const char* why) {
    if (gf::WebLoop* loop = gf::WebLoop::current()) {
        loop->prefsCopied(ok != 0, why != nullptr ? why : "");
    }
}

// page.js covers the game with a card (a phone held sideways) and uncovers it.
extern "C" EMSCRIPTEN_KEEPALIVE void gf_web_cover(int covered) {
    if (gf::WebLoop* loop = gf::WebLoop::current()) {
        loop->setCovered(covered != 0);
    }
}
