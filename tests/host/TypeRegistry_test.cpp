// Bindable operations: numbers from bindings and the driver reach int operations safely.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/Host.h"

namespace gf {
namespace {

// Counter keeps the last int its bound operation received, starting from -1, which no case
// expects, so the test can look the operation up by name, call it with doubles and see what
// arrived.
struct Counter : Component {
    int last = -1;
    void set(int v) { last = v; }
    static void declare(TypeDecl<Counter>& d) { d.op("set", &Counter::set); }
};

TEST(BindableOps, NumbersOutsideTheIntRangeAreClampedNotUndefined) {
    HostConfig config;
    config.logToStderr = false;
    Host host(config);
    host.types().add<Counter>("Counter");
    Entity& e = host.createEntity("counter");
    auto& c = static_cast<Counter&>(e.addComponent(host.types().make("Counter")));
    const OpInfo* op = host.types().find("Counter")->op("set");
    ASSERT_NE(op, nullptr);
    // Fractions are cut toward zero (-2.5 gives -2), numbers too large stop at the nearest int
    // limit, and NaN becomes 0.
    const struct {
        double in;
        int out;
    } cases[] = {{3.9, 3},
                 {-2.5, -2},
                 {1e300, std::numeric_limits<int>::max()},
                 {-1e300, std::numeric_limits<int>::min()},
                 {std::nan(""), 0}};
    for (const auto& k : cases) {
        op->call(c, {k.in});
        EXPECT_EQ(c.last, k.out) << k.in;
    }
}

}  // namespace
}  // namespace gf
