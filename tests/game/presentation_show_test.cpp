// The battle's show around the rules: the outcome beat before the panel, the boss's banner and
// edge flash, haptic pulses (and none with the sound off), scenes fading up from black, bars drawn
// as a share of the kind's full meter and sized by their distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "flow/Robot_UiManager.h"
#include "host/input/Haptics.h"
#include "host/prefs/PreferenceStore.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "presentation/Robot_BossStage.h"
#include "presentation/Robot_SceneFade.h"

namespace gf::test {
namespace {

// The host owns this object once it is added as a service, so the pulses go into a list that
// belongs to the test and can be read there. That list must exist for as long as vibrate can be
// called.
class RecordingHaptics : public Haptics {
  public:
    explicit RecordingHaptics(std::vector<int>& pulses) : pulses_(pulses) {}
    void vibrate(int milliseconds) override { pulses_.push_back(milliseconds); }

  private:
    std::vector<int>& pulses_;
};

class Show : public GameFixture {
  protected:
    // The index is padded to two digits: 7 gives "scenes/07_level.json", which fits the buffer
    // with room to spare. A failed ASSERT leaves only this helper, not the test that called it.
    void level(int index) {
        char file[32];
        std::snprintf(file, sizeof file, "scenes/%02d_level.json", index);
        ASSERT_TRUE(loadScene(file, index));
        frames(1);
    }
    // An entity that is not found counts as not shown, and so does one with a hidden parent.
    bool shown(const std::string& name) {
        Entity* e = find(name);
        return e != nullptr && e->activeInHierarchy();
    }
    std::vector<int> pulses;
};

TEST_F(Show, TheOutcomeBeatFillsTheMomentBeforeThePanel) {
    struct Case {
        bool won;
        const char* text;
        const char* panel;
    };
    // The level is loaded anew for each outcome, so the second case does not start with the panel
    // of the first.
    for (const Case& c : {Case{true, "Victory!", "WinPanel"}, Case{false, "Defeat", "LosePanel"}}) {
        SCOPED_TRACE(c.text);
        level(1);
        Robot_UiManager* ui = Robot_UiManager::Instance.get();
        ASSERT_NE(ui, nullptr);
        EXPECT_FALSE(shown("OutcomeBeatText"));
        ui->startSequence(c.won ? ui->won() : ui->Robotfail());
        // The first frame after the start must show the text and not yet the panel.
        frames(1);
        ASSERT_TRUE(shown("OutcomeBeatText"));
        EXPECT_EQ(component<Text>("OutcomeBeatText")->text(), c.text);
        EXPECT_FALSE(shown(c.panel));
        // Long enough for the beat to be over: the panel has then taken the place of the text, and
        // the two are not left on screen together.
        seconds(0.65);
        EXPECT_TRUE(shown(c.panel));
        EXPECT_FALSE(shown("OutcomeBeatText"));
    }
}

TEST_F(Show, TheBossIsAnnouncedAndItsHitsFlashTheEdgesAndThePlayersHand) {
    // Added once for both levels, so the recorder has to stay in use when the second level is
    // loaded.
    host().addService(std::make_unique<RecordingHaptics>(pulses));
    for (int index : {7, 14}) {
        SCOPED_TRACE(index);
        level(index);
        auto* stage = component<Robot_BossStage>("BossStage");
        ASSERT_NE(stage, nullptr);
        ASSERT_NE(stage->boss.get(), nullptr);
        EXPECT_TRUE(shown("BossBanner"));
        EXPECT_FALSE(shown("EdgeTop"));
        // The waiting time comes from the stage's own setting with a small margin, so a changed
        // banner length does not break the test. The flash is waited for in the same way.
        seconds(stage->bannerSeconds + 0.1);
        EXPECT_FALSE(shown("BossBanner"));

        // Drops whatever was recorded earlier; the comparison below then demands exactly one pulse
        // for one hit.
        pulses.clear();
        // Takes the meter down directly, so the boss is hit at a known moment without a battle
        // being played.
        stage->boss->getComponent<Robot_Bots>()->Robotmeterchange();
        frames(1);
        EXPECT_TRUE(shown("EdgeTop"));
        EXPECT_GT(component<Image>("EdgeLeft")->color.a, 0.0f);
        EXPECT_EQ(pulses, std::vector<int>{18});
        seconds(stage->flashSeconds + 0.05);
        EXPECT_FALSE(shown("EdgeBottom"));

        // The sound switch off keeps the hand still too.
        host().prefs().setInt("Sound", 0);
        stage->boss->getComponent<Robot_Bots>()->Robotmeterchange();
        frames(1);
        // Still the one pulse from the first hit; the second added none.
        EXPECT_EQ(pulses.size(), 1u);
        // Switched on again because the next level of the loop expects a pulse.
        host().prefs().setInt("Sound", 1);
    }
}

TEST_F(Show, EverySceneAfterTheFirstFadesUpFromBlack) {
    level(1);
    ASSERT_NE(Robot_SceneFade::instance.get(), nullptr);
    EXPECT_EQ(Robot_SceneFade::instance->amount(), 0.0f);  // the run's first scene shows at once
    for (int index : {2, 2}) {                             // a restart of the same level fades too
        SCOPED_TRACE(index);
        level(index);
        Robot_SceneFade* fade = Robot_SceneFade::instance.get();
        ASSERT_NE(fade, nullptr);
        // level() has already run one frame, so the cover is a little below full black by now.
        EXPECT_GT(fade->amount(), 0.8f);
        EXPECT_TRUE(fade->cover->entity().activeInHierarchy());
        const float early = fade->amount();
        // The amount must fall within a few frames, which tells a running fade from a cover that
        // is simply held.
        frames(3);
        EXPECT_LT(fade->amount(), early);
        // A whole fade length on top of the frames already run, so the fade is over and its cover
        // must be switched off, not just transparent.
        seconds(fade->seconds);
        EXPECT_EQ(fade->amount(), 0.0f);
        EXPECT_FALSE(fade->cover->entity().activeInHierarchy());
    }
}

TEST_F(Show, AFreshFighterOfEveryKindShowsAFullBarAndAHitTakesItsShare) {
    level(14);  // wardens, a crusher, strikers and the titan
    Robot_BotsManager* manager = Robot_BotsManager::instance.get();
    // The list holds pointers, so both rosters are walked without being copied.
    for (const auto* roster : {&manager->playerbots, &manager->enemybots}) {
        for (const Ref<Entity>& r : *roster) {
            Image* meter = r->getComponent<Robot_Bots>()->meter.get();
            SCOPED_TRACE(r->name());
            EXPECT_FLOAT_EQ(meter->drawnShare(), 1.0f);
            // Read from the meter because kinds may start at different amounts. If one starts at
            // 0.5, a hit leaves 0.4 and the bar shows 0.4 / 0.5 = 0.8; one that starts at 1.0
            // shows 0.9.
            const float full = meter->fillAmount();
            r->getComponent<Robot_Bots>()->Robotmeterchange();
            EXPECT_NEAR(meter->fillAmount(), full - 0.1f, 1e-6f);  // the rule is untouched
            EXPECT_NEAR(meter->drawnShare(), (full - 0.1f) / full, 1e-5f);
        }
    }
}

TEST_F(Show, BarsShrinkWithDistanceLikeTheirFighters) {
    ASSERT_TRUE(loadSceneJson(std::string(R"({"entities": [
        {"id": 1, "name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]},
        {"id": 2, "name": "Near", "position": [0, 0, 5], "components": [
            {"type": "Canvas", "renderMode": 1, "size": [50, 10], "worldScale": 0.01}]},
        {"id": 3, "name": "Far", "position": [0, 0, 10], "components": [
            {"type": "Canvas", "renderMode": 1, "size": [50, 10], "worldScale": 0.01}]},
        {"id": 4, "name": "Fixed", "position": [0, 0, 10], "components": [
            {"type": "Canvas", "renderMode": 1, "size": [50, 10]}]}]})")));
    frames(1);
    const float nearWidth = component<Canvas>("Near")->screenRect().width;
    const float farWidth = component<Canvas>("Far")->screenRect().width;
    // Half a unit across at depth 5 on a 1280-pixel-high screen with a 60 degree view.
    EXPECT_NEAR(nearWidth, 0.5f * 1280.0f / (2.0f * 5.0f * std::tan(glm::radians(30.0f))), 0.5f);
    // The near canvas is 50 * 0.01 = 0.5 units wide, which makes 640 / 5.774, about 110.9 pixels.
    // At twice the depth half of that is left, about 55.4.
    EXPECT_NEAR(farWidth, nearWidth / 2.0f, 0.5f);
    // Without a worldScale the size is taken as pixels, so depth 10 changes nothing.
    EXPECT_FLOAT_EQ(component<Canvas>("Fixed")->screenRect().width, 50.0f);
}

}  // namespace
}  // namespace gf::test
