// Bindable operations: numbers from bindings and the driver reach int operations safely.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"

namespace gf {
namespace {

// Registers a small component type, finds its operations by name and calls them with doubles, to
// show how such a number reaches an int or a float parameter. Each call leaves its converted
// argument in a field, which the test reads back.
struct Counter : Component {
    // None of the expected results is -1, so a call that never reaches set fails on the first
    // case.
    int last = -1;
    float lastFloat = 0.0f;
    void set(int v) { last = v; }
    void setFloat(float v) { lastFloat = v; }
    static void declare(TypeDecl<Counter>& d) {
        d.op("set", &Counter::set);
        d.op("setFloat", &Counter::setFloat);
    }
};

TEST(BindableOps, NumbersOutsideTheIntRangeAreClampedNotUndefined) {
    HostConfig config;
    config.logToStderr = false;
    Host host(config);
    installBuiltinServices(host);
    // The name must be registered before make and find can look it up; the cast below relies on it
    // naming Counter.
    host.types().add<Counter>("Counter");
    Entity& e = host.createEntity("counter");
    auto& c = static_cast<Counter&>(e.addComponent(host.types().make("Counter")));
    const OpInfo* op = host.types().find("Counter")->op("set");
    ASSERT_NE(op, nullptr);
    const struct {
        double in;
        int out;
    } cases[] = {{3.9, 3},
                 {-2.5, -2},
                 {1e300, std::numeric_limits<int>::max()},
                 {-1e300, std::numeric_limits<int>::min()},
                 {std::nan(""), 0}};
    // Fractions are cut toward zero, so 3.9 gives 3 and -2.5 gives -2.
    for (const auto& k : cases) {
        op->call(c, {k.in});
        EXPECT_EQ(c.last, k.out) << k.in;
    }
    const OpInfo* setFloat = host.types().find("Counter")->op("setFloat");
    // A double beyond the float range stops at the largest finite float instead of becoming
    // infinity.
    setFloat->call(c, {1e300});
    EXPECT_EQ(c.lastFloat, std::numeric_limits<float>::max());
    setFloat->call(c, {-1e300});
    EXPECT_EQ(c.lastFloat, -std::numeric_limits<float>::max());
    setFloat->call(c, {0.25});
    EXPECT_EQ(c.lastFloat, 0.25f);
}

}  // namespace
}  // namespace gf
