// Starts the game in a browser page.
#include "app/WebLaunch.h"

#include <emscripten.h>

#include <memory>

#include "app/DesktopLaunch.h"
#include "app/WebReplays.h"
#include "host/core/Host.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/script/ReplayRecorder.h"
#include "platform/web/WebHaptics.h"
#include "platform/web/WebLoop.h"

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
    game.host->addService(std::make_unique<WebHaptics>());
    game.host->addService(std::make_unique<WebReplays>(*game.host->service<ReplayRecorder>()));
    WebLoop::start(std::move(game.host), std::move(game.backend));
    return 0;
}

}  // namespace gf
