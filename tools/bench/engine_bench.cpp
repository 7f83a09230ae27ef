// The engine core at battle sizes: a frame of the stress battle (N fighters a side in the peer's
// layout), loading that scene, one nearest-opponent search and one downward ray, at N = 10, 100
// and 1000; and a frame of every shipped level during its battle. Run by hand:
//     build/release/tools/bench/engine_bench [--benchmark_filter=Step]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameTypes.h"
#include "battle/Robot_BotsManager.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/physics/PhysicsWorld.h"

#ifndef GEARFUSE_ASSETS_DIR
#define GEARFUSE_ASSETS_DIR "assets"
#endif

namespace gf {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBattleFrames = 1425;  // the stress battle at N = 1000 is over by then

// The peer's layout (as tools/stress/make_stress.py writes it), with the shipped brawlers.
std::string stressScene(int n) {
    namespace fs = std::filesystem;
    fs::path path = fs::temp_directory_path() / ("gearfuse_bench_" + std::to_string(n) + "_" +
                                                 std::to_string(::getpid()) + ".json");
    nlohmann::json entities = nlohmann::json::array();
    entities.push_back(
        {{"id", 1}, {"name", "BattleManager"}, {"components", {{{"type", "Robot_BotsManager"}}}}});
    int id = 2;
    const int cols = n / 3 + 1;
    const float x0 = -static_cast<float>(cols - 1) * 1.5f / 2.0f;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < n; ++i) {
            float row = static_cast<float>(i / cols) * 1.5f;
            float x = x0 + static_cast<float>(i % cols) * 1.5f;
            entities.push_back({{"id", id++},
                                {"template", side == 0 ? "templates/brawler_player.json"
                                                       : "templates/brawler_enemy.json"},
                                {"position", {x, 0.0, side == 0 ? 10.0f - row : 20.0f + row}}});
        }
    }
    std::ofstream(path) << nlohmann::json{{"entities", entities}}.dump();
    return path.string();
}

std::unique_ptr<Host> quietHost() {
    HostConfig config;
    config.assetsDir = GEARFUSE_ASSETS_DIR;
    config.logToStderr = false;
    auto host = std::make_unique<Host>(config);
    installBuiltinServices(*host);
    registerGameTypes(host->types());
    connectGameEvents(*host);
    return host;
}

// A host with the stress battle loaded and its first frame run (the rosters are full).
struct Battle {
    explicit Battle(int n) : file(stressScene(n)), host(quietHost()) { restart(); }
    ~Battle() { std::filesystem::remove(file); }
    void restart() {
        if (!host->loadSceneFile(file, 1)) {
            std::abort();
        }
        host->step(kDt);
        frames = 1;
    }
    void attack() { Robot_BotsManager::instance->Robotattack(); }
    std::string file;
    std::unique_ptr<Host> host;
    int frames = 0;
};

void BM_EngineStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    battle.attack();
    for (auto _ : state) {
        if (battle.frames == kBattleFrames) {
            state.PauseTiming();
            battle.restart();
            battle.attack();
            state.ResumeTiming();
        }
        battle.host->step(kDt);
        ++battle.frames;
    }
}
BENCHMARK(BM_EngineStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!battle.host->loadSceneFile(battle.file, 1)) {
            state.SkipWithError("the stress scene did not load");
        }
    }
}
BENCHMARK(BM_SceneLoad)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_NearestSearch(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    Robot_BotsManager& manager = *Robot_BotsManager::instance;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& seekers = i % 2 == 0 ? manager.playerbots : manager.enemybots;
        Entity* seeker = seekers[(i / 2) % seekers.size()].get();
        benchmark::DoNotOptimize(manager.Robotreturnatarget(*seeker));
        ++i;
    }
}
BENCHMARK(BM_NearestSearch)->Arg(10)->Arg(100)->Arg(1000);

void BM_RayCast(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    Robot_BotsManager& manager = *Robot_BotsManager::instance;
    PhysicsWorld& physics = PhysicsWorld::of(*battle.host);
    std::size_t i = 0;
    for (auto _ : state) {
        Entity* from = manager.playerbots[i % manager.playerbots.size()].get();
        Vec3 above = from->position() + Vec3(0.0f, 3.0f, 0.0f);
        benchmark::DoNotOptimize(physics.raycast(above, Vec3(0.0f, -1.0f, 0.0f)));
        ++i;
    }
}
BENCHMARK(BM_RayCast)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000);

// A shipped level (its scene index): the real game's frame while its battle plays, the board's
// fighters as placed and the crowd walking them (restarted when 1,200 frames are over).
void BM_LevelStep(benchmark::State& state) {
    auto host = quietHost();
    host->discoverScenes();
    const int level = static_cast<int>(state.range(0));
    int frames = 0;
    auto restart = [&] {
        if (!host->loadScene(level)) {
            std::abort();
        }
        host->step(kDt);
        Robot_BotsManager::instance->Robotattack();
        frames = 0;
    };
    restart();
    for (auto _ : state) {
        if (frames == 1200) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        host->step(kDt);
        ++frames;
    }
}
BENCHMARK(BM_LevelStep)->DenseRange(1, 14)->ArgName("level")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf

BENCHMARK_MAIN();
