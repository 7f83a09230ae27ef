// The immediate-mode GUI pass: every active component's hook draws into the recorder, which
// lays out and lists the buttons and presses one by its label when asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/ServiceFixtures.h"
#include "host/ui/GuiSystem.h"
#include "host/ui/ImmediateGui.h"
#include "host/ui/RecordingGui.h"

namespace gf::test {
namespace {

// Two toggles in a 100 x 100 area at (10, 10), as a model's control draws them.
class Toggles : public Component {
  public:
    void onGui(ImmediateGui& gui) override {
        gui.beginArea(Rect{10, 10, 100, 100});
        if (gui.button(motion)) {
            motion = motion == "Run" ? "Idle" : "Run";
        }
        if (gui.button(fire)) {
            fire = fire == "Start Fire" ? "Stop Fire" : "Start Fire";
        }
        gui.endArea();
    }
    std::string motion = "Run";
    std::string fire = "Start Fire";
};

class Gui : public ::testing::Test, public ServiceHost {
  protected:
    RecordingGui& recorder() { return *host.service<GuiSystem>()->recorder(); }
};

TEST_F(Gui, DrawsEveryActiveComponentsButtons) {
    auto& a = make("ModelA").addComponent<Toggles>();
    auto& b = make("ModelB").addComponent<Toggles>();
    frames(1);
    const auto& drawn = recorder().drawn();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].label, "Run");
    EXPECT_EQ(drawn[0].rect, (Rect{10, 10, 100, RecordingGui::kButtonHeight}));
    EXPECT_EQ(drawn[1].label, "Start Fire");
    EXPECT_FLOAT_EQ(drawn[1].rect.y, 10 + RecordingGui::kButtonHeight + RecordingGui::kSpacing);
    EXPECT_EQ(drawn[2].rect, drawn[0].rect);  // both models draw at the same rectangle

    b.entity().setActive(false);
    b.setEnabled(true);
    a.setEnabled(false);
    frames(1);
    EXPECT_TRUE(recorder().drawn().empty());
}

TEST_F(Gui, APressByLabelPressesTheFirstSuchButtonOnce) {
    auto& a = make("ModelA").addComponent<Toggles>();
    auto& b = make("ModelB").addComponent<Toggles>();
    frames(1);
    recorder().pressNext("Run");
    frames(1);
    EXPECT_EQ(a.motion, "Idle");
    EXPECT_EQ(b.motion, "Run");  // one request, one press
    frames(1);
    EXPECT_EQ(a.motion, "Idle");

    recorder().pressNext("Run");  // now only B shows "Run"
    recorder().pressNext("Start Fire");
    frames(1);
    EXPECT_EQ(b.motion, "Idle");
    EXPECT_EQ(a.fire, "Stop Fire");
    EXPECT_EQ(b.fire, "Start Fire");
    EXPECT_EQ(recorder().drawn()[0].label, "Idle");  // labels as drawn in that pass
}

TEST_F(Gui, ARequestForALabelNotDrawnIsDroppedWithAWarning) {
    make("Model").addComponent<Toggles>();
    LogCapture log(host.log());
    recorder().pressNext("Jump");
    frames(2);
    EXPECT_TRUE(log.contains("gui: no button \"Jump\" was drawn"));
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace gf::test
