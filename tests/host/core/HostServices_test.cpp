// A new host has no services: the stores that every game class reaches (input, preferences, the
// scene loader) come with the built-ins, which the host's maker installs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/HostFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Host.h"
#include "host/core/Log.h"
#include "host/input/Input.h"
#include "host/prefs/PreferenceStore.h"
#include "host/scene/SceneLoader.h"

namespace gf::test {
namespace {

TEST(HostServices, ABareHostSaysWhatIsMissingAndTheBuiltinsBringIt) {
    Host host(fixtureConfig());
    LogCapture log(host.log());
    host.setSceneTable({{2, "scenes/lifecycle.json"}});
    EXPECT_THROW(host.input(), std::logic_error);
    EXPECT_THROW(host.prefs(), std::logic_error);
    EXPECT_THROW(host.loader(), std::logic_error);
    // Without a loader a scene is refused with a message, and the host runs on.
    EXPECT_FALSE(host.loadScene(2));
    EXPECT_TRUE(log.contains("this host has no scene loader"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(host.activeSceneIndex(), -1);
    host.step(1.0f / 60.0f);

    installBuiltinServices(host);
    registerFixtureTypes(host.types());
    Input& input = host.input();
    PreferenceStore& prefs = host.prefs();
    SceneLoader& loader = host.loader();
    EXPECT_EQ(prefs.path(), "");  // the host's prefsPath: in memory
    EXPECT_TRUE(prefs.setInt("k", 3));
    // Installing again adds nothing: the same stores, the same values.
    installBuiltinServices(host);
    EXPECT_EQ(&host.input(), &input);
    EXPECT_EQ(&host.prefs(), &prefs);
    EXPECT_EQ(&host.loader(), &loader);
    EXPECT_EQ(host.prefs().getInt("k", 0), 3);
    EXPECT_TRUE(host.loadScene(2));
    EXPECT_EQ(host.activeSceneIndex(), 2);
}

// Reads the pointer in its own input hook: added before the built-ins, it still runs after the
// input state took the frame's events.
class PointerReader : public Service {
  public:
    void onInput(Host& host) override { sawDown.push_back(host.input().pointerWentDown()); }
    std::vector<bool> sawDown;
};

TEST(HostServices, EveryInputHookSeesTheFramesInputWhateverItsPlaceAmongTheServices) {
    Host host(fixtureConfig());
    auto& reader = host.addService(std::make_unique<PointerReader>());
    installBuiltinServices(host);
    host.input().queuePointer(PointerPhase::Down, Vec2(10.0f, 20.0f));
    host.step(1.0f / 60.0f);
    host.step(1.0f / 60.0f);
    EXPECT_EQ(reader.sawDown, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace gf::test
