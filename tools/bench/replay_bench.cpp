// What the recording of a run costs a frame: a frame of the first level in its battle with and
// without the recorder (which the window and the page always run), and the recorder's own end of
// a frame in which nothing moved and one with a pointer event. Run by hand:
//     build/release/tools/bench/replay_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/GameTypes.h"
#include "battle/Robot_BotsManager.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "platform/script/ReplayRecorder.h"

#ifndef GEARFUSE_ASSETS_DIR
#define GEARFUSE_ASSETS_DIR "assets"
#endif

namespace gf {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The first level with its battle under way; recorded when asked.
std::unique_ptr<Host> levelInBattle(bool recorded) {
    HostConfig config;
    config.assetsDir = GEARFUSE_ASSETS_DIR;
    config.logToStderr = false;
    auto host = std::make_unique<Host>(config);
    installBuiltinServices(*host);
    registerGameTypes(host->types());
    connectGameEvents(*host);
    host->discoverScenes();
    if (recorded) {
        host->addService(std::make_unique<ReplayRecorder>(
                             *host, ReplayRecorder::Identity{"bench", "window", "fill"}))
            .start(1);
    }
    if (!host->loadScene(1)) {
        std::abort();
    }
    host->step(kDt);
    host->find("BattleManager")->getComponent<Robot_BotsManager>()->Robotattack();
    for (int i = 0; i < 30; ++i) {
        host->step(kDt);
    }
    return host;
}

void BM_LevelFrame(benchmark::State& state) {
    auto host = levelInBattle(state.range(0) != 0);
    int frames = 0;
    for (auto _ : state) {
        host->step(kDt);
        if (++frames == 600) {  // the battle of a fresh level again, before the level ends
            state.PauseTiming();
            host = levelInBattle(state.range(0) != 0);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel(state.range(0) != 0 ? "recorded" : "not recorded");
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The recorder alone at the end of a frame: nothing moved (a count goes up), or a pointer move
// came in (a line is written).
void BM_RecorderEndOfFrame(benchmark::State& state) {
    HostConfig config;
    config.assetsDir = GEARFUSE_ASSETS_DIR;
    config.logToStderr = false;
    Host host(config);
    installBuiltinServices(host);
    auto& recorder = host.addService(std::make_unique<ReplayRecorder>(
        host, ReplayRecorder::Identity{"bench", "window", "fill"}, 1u << 30));
    recorder.start(0);
    float x = 0.0f;
    for (auto _ : state) {
        if (state.range(0) != 0) {
            recorder.pointerQueued(PointerPhase::Move, Vec2(x += 1.0f, 10.0f));
        }
        recorder.onEndFrame(host);
    }
    state.SetLabel(state.range(0) != 0 ? "a pointer move each frame" : "nothing moved");
}
BENCHMARK(BM_RecorderEndOfFrame)->Arg(0)->Arg(1);

}  // namespace
}  // namespace gf

BENCHMARK_MAIN();
