// From options to a host that is set up for the game, and the headless run.
#include "app/Launcher.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "app/AdsSetup.h"
#include "app/GameTypes.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/core/TypeRegistry.h"
#include "host/prefs/PreferenceStore.h"
#include "host/scene/RunWide.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/script/ReplayHeader.h"
#include "platform/script/ServiceCommands.h"

#ifndef GEARFUSE_ASSETS_DIR
// Taken only when the build does not define the macro. The path is relative, so it then depends on
// the folder the game is started from.
#define GEARFUSE_ASSETS_DIR "assets"
#endif

namespace gf {

namespace {

// The same status main returns for a bad command line. Lost saves, failed scene loads and a lost
// dump also end with it when the run itself went well.
constexpr int kUsageError = 2;

// Joins the table's indices for the error message in runHeadless: scenes 0, 1 and 4 give "0, 1,
// 4". An empty table gives "none", so the message never ends in an empty list.
std::string sceneList(const Host& host) {
    std::string out;
    for (const auto& [index, file] : host.sceneTable()) {
        out += (out.empty() ? "" : ", ") + std::to_string(index);
    }
    return out.empty() ? "none" : out;
}

}  // namespace

// An empty prefsPath means preferences are kept in memory. That happens for ":memory:", but also
// when no --prefs was given and `defaultPrefs` is itself empty, so a caller that wants to tell the
// two apart has to look at the options too.
HostConfig hostConfig(const AppOptions& options, const std::string& defaultPrefs) {
    HostConfig config;
    config.assetsDir = options.assets.empty() ? std::string(GEARFUSE_ASSETS_DIR) : options.assets;
    if (options.prefs == ":memory:") {
        config.prefsPath.clear();
    } else if (options.prefs.empty()) {
        config.prefsPath = defaultPrefs;
    } else {
        config.prefsPath = options.prefs;
    }
    config.seed = options.seed;
    config.screenSize = options.screen;
    return config;
}

std::string defaultPrefsPath() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over, as the XDG rules ask: "data" falls through to
    // HOME, while "/data" gives /data/gearfuse/prefs.json.
    if (xdg != nullptr && *xdg == '/') {
        return (fs::path(xdg) / "gearfuse" / "prefs.json").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return (fs::path(home) / ".local" / "share" / "gearfuse" / "prefs.json").string();
    }
    return {};
}

bool prefsRefused(Host& host, const AppOptions& options) {
    const PreferenceStore& prefs = host.prefs();
    // A refusal comes first because it stops every kind of run. The troubles below stop only a
    // headless one.
    if (prefs.refused()) {
        std::cerr << "gearfuse: " << shownText(prefs.refusal()) << "; it was left as it is. "
                  << (options.browserStorage
                          ? "The browser's storage for this page holds something the game cannot "
                            "use: clearing this site's data in the browser's settings starts "
                            "afresh."
                          : "Give --prefs a regular file, or :memory:.")
                  << std::endl;
        return true;
    }
    std::string why;
    // Only the reason is put together here, without its ending, because the headless message and
    // the log warning below finish the sentence differently.
    if (prefs.trouble() == PreferenceStore::Trouble::unread) {
        why = prefs.unreadable() + "; it was left as it is";
    } else if (prefs.trouble() == PreferenceStore::Trouble::inUse) {
        why = "preference file " + prefs.file() + " is in use by " + prefs.inUseBy() +
              "; it was left as it is";
    } else {
        return false;
    }
    if (options.headless) {
        std::cerr << "gearfuse: " << shownText(why) << ". "
                  << (prefs.trouble() == PreferenceStore::Trouble::unread
                          ? "Run again once it can be read, or give --prefs another file."
                          : "Let that game end first, or give --prefs another file.")
                  << std::endl;
        return true;
    }
    host.log().warning("prefs: " + why + "; this game plays on without saving");
    return false;
}

// The flush stands first in the condition, so it is tried whatever the status is. The message
// about unsaved keys appears only when the flush failed and the run had ended with 0, so an
// earlier failure keeps its own status.
int finishPrefs(Host& host, int status) {
    PreferenceStore& prefs = host.prefs();
    // A run that failed has said why already; the last try to save goes ahead all the same.
    if (prefs.flush() || status != 0) {
        return status;
    }
    std::string keys;
    for (const auto& [key, value] : prefs.unsaved()) {
        keys += (keys.empty() ? "" : ", ") + key;
    }
    std::cerr << "gearfuse: progress not saved in " << shownText(prefs.file()) << " ("
              << shownText(prefs.saveError()) << "): " << shownText(keys)
              << (keys.find(',') == std::string::npos ? " was" : " were") << " held in memory only"
              << std::endl;
    return status == 0 ? kUsageError : status;
}

int finishSceneLoads(const Host& host, int status) {
    // The game gives the player the menu back and says why; a run that reports 0 would tell a
    // tool or a test that every scene it asked for was there.
    const std::vector<int>& failed = host.failedSceneLoads();
    // A status other than 0 goes through unchanged, so a failed load never hides the run's own
    // error.
    if (failed.empty() || status != 0) {
        return status;
    }
    std::string scenes;
    for (int index : failed) {
        scenes += (scenes.empty() ? "" : ", ") + std::to_string(index);
    }
    std::cerr << "gearfuse: " << (failed.size() == 1 ? "scene " : "scenes ") << scenes
              << " could not be loaded during the run (the log above says why)" << std::endl;
    return kUsageError;
}

// Has to run before the first scene is loaded, since scene files name component types. The check
// for "Camera" stands for all the builtins: if that one is registered, none of them is added
// again.
void setUpHost(Host& host, const AppOptions& options, ScriptDriver* driver) {
    if (host.types().find("Camera") == nullptr) {  // the host may have registered them already
        registerBuiltins(host.types());
    }
    registerGameTypes(host.types());
    connectGameEvents(host);
    setUpAds(host, options.ads, driver, options.playerAds);
}

void spawnRunServices(Host& host) {
    std::string error;
    // Without them the game plays on silent and without the burst; the log says why. An assets
    // folder without a run file (a tool's or a test's) is allowed, a damaged one is an error.
    if (!spawnRunWide(host, "run.json", error)) {
        // With the error code, the existence check reports trouble as false instead of throwing,
        // so a path that cannot be examined is logged as a warning, like a missing file.
        std::error_code ec;
        const bool exists = std::filesystem::exists(
            std::filesystem::path(host.config().assetsDir) / "run.json", ec);
        if (exists) {
            host.log().error(error);
        } else {
            host.log().warning(error);
        }
    }
}

// `options` and `prefs` change only once the header has been read whole. An ordinary script or a
// damaged header leaves both as they were.
bool replayOptions(AppOptions& options, std::map<std::string, int>& prefs) {
    if (options.script.empty()) {
        return true;
    }
    ReplayHeader header;
    std::string why;
    switch (ReplayHeader::peekFile(options.script, header, why)) {
        case ReplayHeader::Peek::NotReplay:
            return true;
        case ReplayHeader::Peek::Damaged:
            std::cerr << "gearfuse: " << options.script << ": the replay's header: " << why
                      << std::endl;
            return false;
        case ReplayHeader::Peek::Replay:
            break;
    }
    // The run starts where the recording did; the player's own preference file is never read
    // or written by a playback.
    options.seed = header.seed;
    options.screen = Vec2(static_cast<float>(header.width), static_cast<float>(header.height));
    options.scene = header.scene;
    options.ads = header.ads;
    // hostConfig turns this into an empty path, and runHeadless takes it as a wish for memory, so
    // no warning about HOME follows.
    options.prefs = ":memory:";
    options.playerAds = true;
    // Handed back instead of applied, because no host exists yet to hold the preferences.
    prefs = header.prefs;
    return true;
}

int runHeadless(const AppOptions& given) {
    AppOptions options = given;
    std::map<std::string, int> replayPrefs;
    // Comes before hostConfig, which copies the seed, screen and preference path. A header applied
    // later would not reach the host.
    if (!replayOptions(options, replayPrefs)) {
        return kUsageError;
    }
    HostConfig config = hostConfig(options, defaultPrefsPath());
    std::error_code ec;
    if (!std::filesystem::is_directory(config.assetsDir, ec)) {
        std::cerr << "gearfuse: assets folder " << config.assetsDir << " does not exist"
                  << std::endl;
        return kUsageError;
    }
    bool prefsInMemory = config.prefsPath.empty();
    Host host(config);
    installBuiltinServices(host);
    if (prefsRefused(host, options)) {
        return kUsageError;
    }
    // Warns only when memory was the fallback. Someone who asked for :memory:, or plays back a
    // replay, gets what was wanted.
    if (prefsInMemory && options.prefs != ":memory:") {
        host.log().warning("prefs: no per-user folder (HOME is not set); keeping them in memory");
    }
    // Set before the ads and the first scene, so that both start with the recorded values in
    // place.
    for (const auto& [key, value] : replayPrefs) {
        host.prefs().setInt(key, value);
    }

    std::ofstream dumpFile;
    if (!options.dump.empty()) {
        dumpFile.open(options.dump, std::ios::out | std::ios::trunc);
        if (!dumpFile) {
            std::cerr << "gearfuse: cannot write dump file " << options.dump << " ("
                      << std::strerror(errno) << ")" << std::endl;
            return kUsageError;
        }
    }
    // The driver below is given this stream by reference. `dumpFile` is declared before the driver
    // and so outlives it.
    std::ostream& dumps = options.dump.empty() ? std::cout : dumpFile;
    // Made before the commands and the ads are set up, since both are given the driver.
    HeadlessDriver driver(host, dumps, std::cerr, options.dt);
    installBuiltinHeadlessServices(host);
    addBuiltinServiceCommands(driver);
    setUpHost(host, options, &driver);

    host.discoverScenes();
    // Looked up before loading, so that a wrong index is answered with the list of those that
    // exist.
    if (host.sceneTable().count(options.scene) == 0) {
        std::cerr << "gearfuse: no scene with index " << options.scene << " in " << config.assetsDir
                  << "/scenes (scenes there: " << sceneList(host) << ")" << std::endl;
        return kUsageError;
    }
    spawnRunServices(host);
    // A first scene that fails ends the run here. Failures later in the run are gathered by the
    // host and reported by finishSceneLoads.
    if (!host.loadScene(options.scene)) {
        std::cerr << "gearfuse: scene " << options.scene << " could not be loaded" << std::endl;
        return kUsageError;
    }

    int status = kUsageError;
    if (options.script.empty()) {
        status = driver.run(std::cin, "stdin");
    } else {
        std::ifstream script;
        std::string error;
        if (!ScriptDriver::openScript(options.script, script, error)) {
            std::cerr << "gearfuse: " << error << std::endl;
            return kUsageError;
        }
        status = driver.run(script, options.script);
    }
    // Scene loads are judged first, then preferences are saved. If a run ends with 0 but scene 3
    // failed, finishSceneLoads gives 2; finishPrefs still flushes and passes the 2 on.
    status = finishPrefs(host, finishSceneLoads(host, status));
    // Every dump was flushed as it was written; the file's close can still fail (a full disk
    // reports it there on some file systems): output that was lost is no success.
    if (dumpFile.is_open()) {
        // Cleared so that an old error is not blamed on the close. If the close fails without
        // setting it, the message says "write failed".
        errno = 0;
        dumpFile.close();
        if (dumpFile.fail()) {
            std::cerr << "gearfuse: cannot write dump file " << options.dump << " ("
                      << (errno != 0 ? std::strerror(errno) : "write failed") << ")" << std::endl;
            return status == 0 ? kUsageError : status;
        }
    }
    return status;
}

}  // namespace gf
