// Starts the game in a browser page.
#include "app/WebLaunch.h"

#include <emscripten.h>

#include <memory>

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

int runWeb(const AppOptions& options) {
    AppOptions web = options;
    web.gles = true;  // WebGL 2 is OpenGL ES 3.0
    web.browserStorage = true;
    DesktopGame game;
    int status = openDesktopGame(web, WebLoop::kPrefsPath, game);
    if (status != 0) {
        emscripten_force_exit(status);  // the page's onExit tells the player
        return status;
    }
    char unread[512] = {};
    if (gearfuse_prefs_unread(unread, sizeof unread) > 0) {
        game.host->prefs().markUnread(
            std::string("the browser's storage could not be read (") + unread + ")",
            "the browser's storage is not available");
        game.host->log().warning(
            "prefs: the browser's storage could not be read; it is left as it is and this game "
            "plays on without saving");
    }
    game.host->addService(std::make_unique<WebHaptics>());
    game.host->addService(std::make_unique<WebReplays>(*game.host->service<ReplayRecorder>()));
    WebLoop::start(std::move(game.host), std::move(game.backend));
    return 0;
}

}  // namespace gf
