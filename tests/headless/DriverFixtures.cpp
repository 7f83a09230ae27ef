// The driver tests' fixture components.
#include "DriverFixtures.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/input/Input.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {

// Supplies the driver tests with two small components, a host configuration and a loaded scene.
// The names given to field and op are those that scripts use in their paths and call commands, and
// the driver lists the operations in the order declared here. Operations act through the
// component's own entity and host, so their effects show up in the log, the preferences and the
// dump.
void Counter::declare(TypeDecl<Counter>& d) {
    d.field("count", &Counter::count);
    d.field("speed", &Counter::speed);
    d.field("buddy", &Counter::buddy);
    d.op("bump", &Counter::bump);
    d.op("add", &Counter::add);
    d.op("say", &Counter::say);
    d.op("hide", &Counter::hide);
    d.op("store", &Counter::store);
}

void Counter::say(const std::string& text) {
    host().log().info(entity().name() + " says " + text);
}

void Counter::store(int n) {
    host().prefs().setInt("Coin", n);  // as a game component saves: the result is not looked at
}

void Counter::hide() {
    entity().setActive(false);
}

void PointerProbe::declare(TypeDecl<PointerProbe>& d) {
    d.field("downs", &PointerProbe::downs);
    d.field("ups", &PointerProbe::ups);
    d.field("heldFrames", &PointerProbe::heldFrames);
    d.field("at", &PointerProbe::at);
    d.field("scroll", &PointerProbe::scroll);
}

// A press held for two frames adds 1 to downs and 2 to heldFrames; at is overwritten each frame,
// while scroll adds up.
void PointerProbe::onUpdate() {
    Input& in = host().input();
    downs += in.pointerWentDown() ? 1 : 0;
    ups += in.pointerWentUp() ? 1 : 0;
    heldFrames += in.pointerDown() ? 1 : 0;
    at = in.pointerPosition();
    scroll += in.axis("Mouse ScrollWheel");
}

void registerDriverFixtureTypes(TypeRegistry& types) {
    types.add<Counter>("Counter");
    types.add<PointerProbe>("PointerProbe");
}

HostConfig driverHostConfig() {
    HostConfig c;
    c.assetsDir = fixturesDir();
    c.logToStderr = false;
    return c;
}

void setUpDriverHost(Host& host) {
    installBuiltinServices(host);
    // The types must be registered before the scene that names them loads.
    registerDriverFixtureTypes(host.types());
    host.setSceneTable({{1, "scenes/01_driver.json"}});
    EXPECT_TRUE(host.loadScene(1));
}

}  // namespace gf::test
