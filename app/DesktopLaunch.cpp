// Runs the game in a window: host configuration (preferences in SDL's per-user folder), the
// shared registration, the first scene and the desktop frame loop.
#include "app/DesktopLaunch.h"

#include <filesystem>
#include <iostream>

#include "app/DesktopAds.h"
#include "app/DesktopReplays.h"
#include "app/Launcher.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/ScreenOverlay.h"
#include "platform/script/ReplayRecorder.h"

#ifndef GEARFUSE_BUILD_ID
#define GEARFUSE_BUILD_ID "gearfuse (unknown build)"
#endif

namespace gf {

namespace {

constexpr int kUsageError = 2;
constexpr int kNoWindow = 1;
constexpr int kFailed = 1;

// Beside the save file; a run whose preferences are in memory has none: the temporary folder.
std::string replayFolder(Host& host) {
    namespace fs = std::filesystem;
    const std::string& file =
        host.prefs().file().empty() ? host.prefs().path() : host.prefs().file();
    if (!file.empty() && fs::path(file).has_parent_path()) {
        return fs::path(file).parent_path().string();
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ec ? std::string(".") : temp.string();
}

// Translates the command line's options into the back end's own structure; the whole-number screen
// size becomes int pixels without loss.
DesktopOptions backendOptions(const AppOptions& options) {
    DesktopOptions d;
    d.window.width = static_cast<int>(options.screen.x);
    d.window.height = static_cast<int>(options.screen.y);
    d.window.fullscreen = options.fullscreen;
    d.window.gles = options.gles;
    d.screenshotPath = options.screenshot;
    d.frames = options.frames;
    d.scriptPath = options.script;
    d.profile = options.profile;
    // Pictures, scripts and measurements step by the fixed frame time so that they repeat.
    bool repeatable = !options.screenshot.empty() || !options.script.empty() || options.profile ||
                      options.frames > 0;
    // One of the four conditions is enough: `--frames 60` alone passes options.dt, while a plain
    // interactive run passes 0.
    d.fixedDt = repeatable ? options.dt : 0.0f;
    // With vsync on, a frame can wait for the display's refresh, and that wait would distort the
    // measured frame costs.
    d.window.vsync = !options.profile;
    return d;
}

}  // namespace

DesktopGame::~DesktopGame() {
    // The back end is still null when openDesktopGame returned before creating it, for example on
    // a wrong scene index.
    if (backend != nullptr) {
        backend->shutdown();
    }
    backend.reset();
    host.reset();
}

namespace {

// The host with its services and the scene table.
int openHost(const AppOptions& options, const std::string& prefsPath, DesktopGame& game) {
    HostConfig config = hostConfig(options, prefsPath);
    // A player's install gets its own endless levels; the headless driver's follow --seed.
    config.seedsFromDevice = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(config.assetsDir, ec)) {
        std::cerr << "gearfuse: assets folder " << config.assetsDir << " does not exist"
                  << std::endl;
        return kUsageError;
    }
    game.host = std::make_unique<Host>(config);
    Host& host = *game.host;
    installBuiltinServices(host);
    if (prefsRefused(host, options)) {
        return kUsageError;
    }
    if (config.prefsPath.empty() && options.prefs != ":memory:") {
        host.log().warning("prefs: no per-user folder; keeping them in memory");
    }
    setUpHost(host, options, nullptr);
    // Every run is recorded, from the start (docs/REPORTING.md).
    host.addService(std::make_unique<ReplayRecorder>(
        host, ReplayRecorder::Identity{GEARFUSE_BUILD_ID,
                                       options.browserStorage ? "page" : "window", options.ads}));
    host.discoverScenes();
    if (host.sceneTable().count(options.scene) == 0) {
        std::cerr << "gearfuse: no scene with index " << options.scene << " in " << config.assetsDir
                  << "/scenes" << std::endl;
        return kUsageError;
    }
    return 0;
}

// Why the back end could not start, and the exit status for it.
int backendFailed(const DesktopBackend& backend, const std::string& error) {
    std::cerr << "gearfuse: " << error << std::endl;
    if (!backend.windowFailed()) {
        return kUsageError;
    }
#ifndef __EMSCRIPTEN__
    // A page shows the player its last such line: there the window's own error is the one.
    std::cerr << "gearfuse: is a display available (DISPLAY or WAYLAND_DISPLAY)? "
              << "Run with --headless to play without a window." << std::endl;
#endif
    return kNoWindow;
}

// The window and its GL context.
int openWindow(const AppOptions& options, DesktopGame& game) {
    game.backend = std::make_unique<DesktopBackend>();
    std::string error;
    if (!game.backend->initWindow(*game.host, backendOptions(options), error)) {
        return backendFailed(*game.backend, error);
    }
    return 0;
}

// The renderers, the audio device, the ads' overlay and the start of the recording.
int openRenderers(const AppOptions& options, DesktopGame& game) {
    std::string error;
    if (!game.backend->initRenderers(error)) {
        return backendFailed(*game.backend, error);
    }
    game.backend->setOverlaySource(adOverlaySource(*game.host));
    ReplayRecorder& recorder = *game.host->service<ReplayRecorder>();
    game.backend->setKeyListener([&recorder](const std::string& key) { recorder.key(key); });
    recorder.start(options.scene);  // the screen is the window's now
    return 0;
}

int openFirstScene(const AppOptions& options, DesktopGame& game) {
    if (!game.host->loadScene(options.scene)) {
        std::cerr << "gearfuse: scene " << options.scene << " could not be loaded" << std::endl;
        return kUsageError;
    }
    return 0;
}

}  // namespace

int openDesktopStep(int step, const AppOptions& options, const std::string& prefsPath,
                    DesktopGame& game) {
    std::string error;
    switch (step) {
        case 0:
            return openHost(options, prefsPath, game);
        case 1:
            return openWindow(options, game);
        case 2:  // the GUI and its font atlas, the longest step
            return game.backend->initGui(error) ? 0 : backendFailed(*game.backend, error);
        case 3:
            return openRenderers(options, game);
        case 4:
            // After the back end is in, so that sources that play at once reach the device.
            spawnRunServices(*game.host);
            return 0;
        default:
            return openFirstScene(options, game);
    }
}

int openDesktopGame(const AppOptions& options, const std::string& prefsPath, DesktopGame& game) {
    for (int step = 0; step < kOpenSteps; ++step) {
        if (int status = openDesktopStep(step, options, prefsPath, game); status != 0) {
            return status;
        }
    }
    return 0;
}

int runDesktop(const AppOptions& options) {
    DesktopGame game;
    int status = openDesktopGame(options, DesktopBackend::preferencePath(), game);
    if (status != 0) {
        return status;
    }
    Host& host = *game.host;
    auto& replays = host.addService(std::make_unique<DesktopReplays>(
        *host.service<ReplayRecorder>(), replayFolder(host), options.record));
    try {
        status = game.backend->run();
    } catch (const std::exception& e) {
        // The run is over, its recording is not lost: it goes where a crash's would.
        std::string why;
        bool kept = DesktopReplays::writeAtomically(replays.crashPath(),
                                                    host.service<ReplayRecorder>()->script(), why);
        std::cerr << "gearfuse: the game stopped on an error: " << e.what() << "\n"
                  << (kept ? "gearfuse: the replay of this run is in " + replays.crashPath()
                           : "gearfuse: its replay could not be written: " + why)
                  << std::endl;
        return finishPrefs(host, kFailed);
    }
    if (!replays.writeRecord() && status == 0) {
        status = kUsageError;
    }
    return finishPrefs(host, finishSceneLoads(host, status));
}

}  // namespace gf
