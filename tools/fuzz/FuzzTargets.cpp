// The fuzz targets of the engine core, the preference store and the script driver. Every
// input gets a fresh host, so that a find replays alone.
#include "tools/fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/Launcher.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/script/ServiceCommands.h"

#ifndef GEARFUSE_ASSETS_DIR
#define GEARFUSE_ASSETS_DIR "assets"
#endif

namespace gf::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kSceneFrames = 3;
constexpr std::size_t kMostScriptLines = 64;
constexpr int kInputsPerBuild = 1000;

// A folder of this process's own under the temporary folder, made once and removed at exit.
struct Scratch {
    Scratch()
        : dir((fs::temp_directory_path() / ("gearfuse_fuzz_" + std::to_string(::getpid())))
                  .string()) {
        fs::remove_all(dir);
        fs::create_directories(dir + "/assets/scenes");
        fs::copy(std::string(GEARFUSE_ASSETS_DIR) + "/templates", dir + "/assets/templates",
                 fs::copy_options::recursive);
        fs::create_directories(dir + "/prefs");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

const std::string& scratch() {
    static const Scratch folder;
    return folder.dir;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A host as a headless run has it: every component type, the headless services and the ad
// network in manual mode (no worker timing). Messages stay quiet.
struct Run {
    explicit Run(const std::string& assets) : host(config(assets)), driver(host, dumps, messages) {
        installBuiltinHeadlessServices(host);
        addBuiltinServiceCommands(driver);
        AppOptions options;
        options.ads = "manual";
        setUpHost(host, options, &driver);
    }
    static HostConfig config(const std::string& assets) {
        HostConfig c;
        c.assetsDir = assets;
        c.logToStderr = false;
        return c;
    }
    Host host;
    std::ostringstream dumps;
    std::ostringstream messages;
    HeadlessDriver driver;
};

// The commands that change nothing a later input could see. Frames are off in the driver target,
// so input queued by pointer, axis, press or gui is never taken; only call, pref and ad change the
// run at once. After one of them the shared run is built afresh before the next input, so that
// every input meets the same state and a find replays alone.
bool leavesNoTrace(const std::string& line) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("do") || !j["do"].is_string()) {
        return true;
    }
    const std::string& op = j["do"].get_ref<const std::string&>();
    return op != "call" && op != "pref" && op != "ad";
}

// The first level, loaded once and kept while inputs leave no trace in it.
Run& sharedRun(bool afresh) {
    static std::unique_ptr<Run> run;
    if (!run || afresh) {
        run.reset();
        run = std::make_unique<Run>(GEARFUSE_ASSETS_DIR);
        run->driver.setFramesOn(false);
        // A dump of every entity of the level costs more than the rest of an input; the scene
        // target dumps every entity of what it loads, so here the section stays empty.
        run->driver.state().addSection("entities", [](bool) { return nlohmann::json::array(); });
        run->host.discoverScenes();
        require(run->host.loadScene(1), "the first level loads");
    }
    run->dumps.str({});
    run->messages.str({});
    return *run;
}

}  // namespace

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: broken: %s\n", what);
        std::abort();
    }
}

void sceneAndTemplate(const std::uint8_t* data, std::size_t size) {
    const std::string assets = scratch() + "/assets";
    writeFile(assets + "/scenes/01_fuzz.json", data, size);
    writeFile(assets + "/templates/zz_fuzz.json", data, size);
    Run run(assets);
    run.host.setSceneTable({{1, "scenes/01_fuzz.json"}});
    if (run.host.loadScene(1)) {
        for (int i = 0; i < kSceneFrames; ++i) {
            run.host.step(kDt);
        }
        run.driver.writeDump(run.driver.state().dump());
    }
    std::string error;
    auto tpl = run.host.loader().loadTemplate("templates/zz_fuzz.json", error);
    require(tpl != nullptr || !error.empty(), "a refused template says why");
    if (tpl != nullptr) {
        run.host.instantiate(*tpl, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
        run.host.step(kDt);
        run.driver.writeDump(run.driver.state().dump());
    }
}

void preferenceFile(const std::uint8_t* data, std::size_t size) {
    const std::string folder = scratch() + "/prefs";
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
    const std::string file = folder + "/prefs.json";
    writeFile(file, data, size);
    Log log;
    log.setEcho(false);
    PreferenceStore store(log, file);
    require(!store.refused(), "a regular file is never refused");
    std::map<std::string, int> values = store.all();
    require(store.setInt("Coin", 60), "a save into a writable folder works");
    values["Coin"] = 60;
    LogCapture lines(log);
    PreferenceStore again(log, file);
    require(again.all() == values, "a saved store loads with the same values");
    require(lines.lines().empty(), "a saved store loads without a warning");
}

void scriptLines(const std::uint8_t* data, std::size_t size) {
    // Built afresh after a trace, and every so often all the same: the input queued and the log
    // kept for log.contains grow with every input.
    static bool touched = true;
    static int sinceBuilt = 0;
    Run& run = sharedRun(touched || ++sinceBuilt == kInputsPerBuild);
    if (touched || sinceBuilt == kInputsPerBuild) {
        sinceBuilt = 0;
    }
    touched = false;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (std::size_t number = 1; number <= kMostScriptLines && std::getline(in, line); ++number) {
        touched = touched || !leavesNoTrace(line);
        int status = run.driver.runLine(line, number);
        require(status <= HeadlessDriver::kBadCommand, "a line ends the run with 0, 1 or 2");
        if (status >= 0) {
            require(!run.messages.str().empty(), "a stopped run says why");
            return;
        }
    }
}

}  // namespace gf::fuzz
