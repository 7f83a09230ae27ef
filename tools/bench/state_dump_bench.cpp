// The driver's dump of one entity that carries many components of one type: the cost per
// component must stay flat as the count grows (a fuzzed scene once made it grow with the count).
// Run: build/release/tools/bench/state_dump_bench; the "BigO" line gives the fitted growth.
#include <benchmark/benchmark.h>

#include "host/builtins/Builtins.h"
#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "platform/script/StateDump.h"

namespace {

class Gauge : public gf::Component {
  public:
    static void declare(gf::TypeDecl<Gauge>& d) { d.field("value", &Gauge::value); }
    int value = 0;
};

void entityWithManyComponents(benchmark::State& state) {
    gf::HostConfig config;
    config.logToStderr = false;
    gf::Host host(config);
    gf::installBuiltinServices(host);
    host.types().add<Gauge>("Gauge");
    gf::Entity& e = host.createEntity("Crowded");
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        e.addComponent<Gauge>();
    }
    gf::StateDump dump(host);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dump.entityJson(e));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(entityWithManyComponents)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

}  // namespace

BENCHMARK_MAIN();
