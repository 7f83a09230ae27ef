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
double gearfuse_device_ratio();
void gearfuse_drawing_scale(double scale);
}

namespace gf {

namespace {

constexpr float kFirstDt = 1.0f / 60.0f;
constexpr float kLongestDt = 0.1f;  // after a stall the game slows down instead of jumping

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
    if (hidden_) {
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
    }
    if (int scene = host_->activeSceneIndex(); scene != scene_) {
        scene_ = scene;
        gearfuse_scene(scene);
    }
}

void WebLoop::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    gearfuse_audio_pause(hidden ? 1 : 0);
    if (hidden) {
        savePrefsIfChanged();
    } else {
        lastMs_ = emscripten_get_now();  // the hidden time is not game time
    }
    host_->log().info(hidden ? "web: tab hidden, game paused" : "web: tab shown, game goes on");
}

void WebLoop::savePrefsIfChanged() {
    // The store has already replaced its file atomically in the page's file system; the copy
    // into IndexedDB goes in one transaction.
    if (host_->prefs().path().empty() || host_->prefs().all() == savedPrefs_) {
        return;
    }
    savedPrefs_ = host_->prefs().all();
    gearfuse_prefs_sync();
}

}  // namespace gf
