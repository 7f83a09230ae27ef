// The driver's commands for the built-in services: `press` of a UI button, `gui` of an
// immediate-mode button, `pointer` at an entity's screen point, and the audio and gui dumps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "DriverFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/ui/ImmediateGui.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/script/ServiceCommands.h"

namespace gf::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Counts the presses of the buttons bound to it.
class Tally : public Component {
  public:
    // Scripts reach the counter by the name given here, as in
    // entity.Target.components.Tally.count.
    static void declare(TypeDecl<Tally>& d) {
        d.field("count", &Tally::count);
        d.op("bump", &Tally::bump);
    }
    void bump() { ++count; }
    int count = 0;
};

// Keeps where the primary pointer was in the last frame.
class PointerSpot : public Component {
  public:
    // Declares nothing: the test reads `at` straight from the C++ object.
    static void declare(TypeDecl<PointerSpot>& /*d*/) {}
    // Sampled once per update, so a pointer command shows here only after a frame has run.
    void onUpdate() override { at = host().input().pointerPosition(); }
    Vec2 at{0.0f};
};

// Draws one immediate-mode button, "Toggle", and counts its presses.
class GuiToggle : public Component {
  public:
    static void declare(TypeDecl<GuiToggle>& d) { d.field("presses", &GuiToggle::presses); }
    void onGui(ImmediateGui& gui) override {
        // The area's corner is where the button lands, and the gui dump is expected to list it at
        // the same 10, 10.
        gui.beginArea(Rect{10, 10, 100, 100});
        presses += gui.button("Toggle") ? 1 : 0;
        gui.endArea();
    }
    int presses = 0;
};

// Host, streams and driver live as long as one test, so several scripts run in a test act on the
// same scene.
class ServiceCommands : public ::testing::Test {
  protected:
    ServiceCommands() : host(driverHostConfig()), driver(host, dumps, messages) {
        installBuiltinServices(host);
        // The types have to be registered before the scene is loaded, because a scene that names
        // an unregistered component type doesn't load.
        host.types().add<Tally>("Tally");
        host.types().add<PointerSpot>("PointerSpot");
        host.types().add<GuiToggle>("GuiToggle");
        addBuiltinServiceCommands(driver);
        host.setSceneTable({{2, "scenes/02_services.json"}});
        // Fatal assertions can't be used in a constructor, so a failed load is recorded and the
        // test body still runs.
        EXPECT_TRUE(host.loadScene(2));
    }
    // Each call is a new script whose line numbers start at 1 again, while the host's state and
    // both output streams carry on from the last call.
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver.run(in);
    }
    // `dumps` keeps the output of all earlier scripts, so only its last line is the newest dump.
    // With no dump at all, the parse throws and the test fails.
    json lastDump() {
        std::istringstream in(dumps.str());
        std::string line, last;
        while (std::getline(in, line)) {
            last = line;
        }
        return json::parse(last);
    }

    Host host;
    // The driver is built with references to the host and these streams, so it is declared after
    // them: members are constructed in this order and destroyed in reverse.
    std::ostringstream dumps;
    std::ostringstream messages;
    HeadlessDriver driver;
};

TEST_F(ServiceCommands, PressCallsTheButtonsBindingsInTheNextFrame) {
    // The count is still 0 straight after the press and becomes 1 once a frame has run, so the
    // press waits for the frame.
    EXPECT_EQ(run(R"({"do": "press", "entity": "BuyButton"}
{"do": "expect", "path": "entity.Target.components.Tally.count", "equals": 0}
{"do": "frames", "count": 1}
{"do": "expect", "path": "entity.Target.components.Tally.count", "equals": 1}
{"do": "expect", "path": "entity.BuyButton.components.Button.shown", "equals": true}
)"),
              0)
        << messages.str();
}

TEST_F(ServiceCommands, PressRefusesHiddenAndMissingButtons) {
    EXPECT_EQ(run(R"({"do": "press", "entity": "HiddenButton"})"), 2);
    EXPECT_THAT(messages.str(), HasSubstr(":1: press: button \"HiddenButton\" is hidden"));
    EXPECT_EQ(run(R"({"do": "press", "entity": "Label"})"), 2);
    EXPECT_THAT(messages.str(), HasSubstr("\"Label\" has no Button"));
    // `messages` still holds the earlier refusals, so the last two cases check the status alone.
    EXPECT_EQ(run(R"({"do": "press", "entity": "Nobody"})"), 2);
    EXPECT_EQ(run(R"({"do": "press"})"), 2);
}

TEST_F(ServiceCommands, GuiPressesAButtonByLabelAndTheDumpListsIt) {
    // A frame runs first so that the button has been drawn before it is named. Two frames follow
    // the press and the count must be 1, so one press counts in one frame only.
    EXPECT_EQ(run(R"({"do": "frames", "count": 1}
{"do": "gui", "label": "Toggle"}
{"do": "frames", "count": 2}
{"do": "expect", "path": "entity.Target.components.GuiToggle.presses", "equals": 1}
{"do": "dump", "what": ["gui"]}
)"),
              0)
        << messages.str();
    EXPECT_EQ(lastDump()["gui"], json::parse(R"([{"label": "Toggle", "x": 10.0, "y": 10.0}])"));
}

TEST_F(ServiceCommands, AudioDumpHoldsThePlaysSinceThePreviousDump) {
    EXPECT_EQ(run(R"({"do": "call", "entity": "Speaker", "component": "AudioSource", "op": "play"}
{"do": "expect", "path": "entity.Speaker.components.AudioSource.isPlaying", "equals": true}
{"do": "dump", "what": ["audio"]}
)"),
              0)
        << messages.str();
    json audio = lastDump()["audio"];
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]["clip"], "pop");
    EXPECT_EQ(audio[0]["event"], "play");
    EXPECT_EQ(audio[0]["source"], host.find("Speaker")->id());
    // The tolerance allows for a float widened to double: 0.74 has no exact binary form.
    EXPECT_NEAR(audio[0]["volume"].get<double>(), 0.74, 1e-6);
    EXPECT_NEAR(audio[0]["pitch"].get<double>(), 1.02, 1e-6);
    // Nothing was played since the last dump, so the list must be empty: taking a dump uses up the
    // recorded plays.
    EXPECT_EQ(run(R"({"do": "dump", "what": ["audio"]})"), 0);
    EXPECT_TRUE(lastDump()["audio"].empty());
}

TEST_F(ServiceCommands, PointerAtAnEntityUsesItsScreenProjection) {
    EXPECT_EQ(run(R"({"do": "pointer", "phase": "down", "entity": "Target"}
{"do": "frames", "count": 1}
)"),
              0)
        << messages.str();
    // The world point has to agree with where the scene file puts Target.
    Vec3 expected = Camera::main(host)->worldToScreenPoint(Vec3(2, 1, 0));
    Vec2 at = host.find("Pointer")->getComponent<PointerSpot>()->at;
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    // The expected point comes from the camera's own projection, so these two checks pin its
    // directions independently: x grows to the right and y grows downwards.
    EXPECT_GT(at.x, 360.0f);  // right of centre
    EXPECT_LT(at.y, 640.0f);  // above centre

    // Without an active camera there is nothing to project through, so the command is refused with
    // status 2.
    host.find("Main Camera")->setActive(false);
    EXPECT_EQ(run(R"({"do": "pointer", "phase": "up", "entity": "Target"})"), 2);
    EXPECT_THAT(messages.str(), HasSubstr("no main camera"));
}

}  // namespace
}  // namespace gf::test
