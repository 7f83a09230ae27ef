// Per-frame cost of navigation: two lines of agents that walk through each other and back, with
// avoidance (the crowd) and without (straight steps). Compare the two at the same agent count;
// 16 and 64 agents get the small crowd's finest sampling, 256 and 2,000 the large crowd's.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/nav/NavMeshAgent.h"

namespace {

using gf::Vec3;

// Walks to its goal at 1 unit per second, then back to where it started, for ever.
class Shuttle : public gf::Component {
  public:
    void onUpdate() override {
        const Vec3 at = entity().position();
        const Vec3 gap = goal - at;
        const float left = glm::length(gap);
        if (left < 0.5f) {
            std::swap(goal, home);
            return;
        }
        const float step = host().deltaTime();
        entity().getComponent<gf::NavMeshAgent>()->stepTo(left <= step ? goal
                                                                       : at + gap * (step / left));
    }
    Vec3 goal{0.0f};
    Vec3 home{0.0f};
};

void NavigationFrame(benchmark::State& state) {
    const int perLine = static_cast<int>(state.range(0)) / 2;
    const bool avoidance = state.range(1) != 0;
    gf::HostConfig config;
    config.logToStderr = false;
    gf::Host host(config);
    gf::installBuiltinServices(host);
    for (int i = 0; i < perLine; ++i) {
        const float x = static_cast<float>(i) - static_cast<float>(perLine) * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            gf::Entity& e = host.createEntity("Agent");
            e.setPosition(Vec3(x, 0, 6.0f * side));
            e.addComponent<gf::NavMeshAgent>().avoidance = avoidance;
            auto& s = e.addComponent<Shuttle>();
            s.home = e.position();
            s.goal = Vec3(x, 0, -6.0f * side);
        }
    }
    for (int f = 0; f < 120; ++f) {  // into the thick of it
        host.step(1.0f / 60.0f);
    }
    for (auto _ : state) {
        host.step(1.0f / 60.0f);
    }
    state.counters["agents"] = static_cast<double>(perLine * 2);
}
BENCHMARK(NavigationFrame)
    ->ArgsProduct({{16, 64, 256, 2000}, {0, 1}})
    ->ArgNames({"agents", "avoidance"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
