// Starts the game in a browser page.
#include "app/WebLaunch.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/DesktopLaunch.h"
#include "app/WebReplays.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/script/ReplayRecorder.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebLoop.h"

extern "C" {
// library_gearfuse.js
int gearfuse_prefs_unread(char* buffer, int size);
}

namespace gf {

namespace {

// The start under way: one step of it per browser task, so that no task of the start is long
// (a page's task that runs long holds back the player's taps and the browser's own painting).
struct WebStart {
    AppOptions options;
    DesktopGame game;
    int step = 0;
    std::string stepTimes;  // each step's own time, for the console: where a slow start went
};

void play(WebStart& start) {
    Host& host = *start.game.host;
    char unread[512] = {};
    if (gearfuse_prefs_unread(unread, sizeof unread) > 0) {
        host.prefs().markUnread(
            std::string("the browser's storage could not be read (") + unread + ")",
            "the browser's storage is not available");
        host.log().warning(
            "prefs: the browser's storage could not be read; it is left as it is and this game "
            "plays on without saving");
    }
    host.addService(std::make_unique<WebHaptics>());
    host.addService(std::make_unique<WebReplays>(*host.service<ReplayRecorder>()));
    WebLoop::start(std::move(start.game.host), std::move(start.game.backend));
}

void nextStep(void* data) {
    auto* start = static_cast<WebStart*>(data);
    double began = emscripten_get_now();
    int status = openDesktopStep(start->step, start->options, WebLoop::kPrefsPath, start->game);
    start->stepTimes += (start->step == 0 ? "" : ", ") +
                        std::to_string(static_cast<int>(emscripten_get_now() - began + 0.5));
    if (status != 0) {
        delete start;
        emscripten_force_exit(status);  // the page's onExit tells the player
        return;
    }
    if (++start->step < kOpenSteps) {
        emscripten_async_call(nextStep, start, 0);
        return;
    }
    std::printf("web: the start's steps took %s ms\n", start->stepTimes.c_str());
    play(*start);
    delete start;
}

}  // namespace

int runWeb(const AppOptions& options) {
    auto* start = new WebStart{options, {}, 0, {}};
    start->options.gles = true;  // WebGL 2 is OpenGL ES 3.0
    start->options.browserStorage = true;
    // The first step too in a task of its own, after the one that made the game and ran main.
    emscripten_async_call(nextStep, start, 0);
    return 0;
}

}  // namespace gf
