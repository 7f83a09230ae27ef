// Every action of a level is heard: a first level started on its own (the run file brings the
// sound manager and the burst, whatever scene comes first), played as a player would, plays
// lift, drop, merge, the buttons' clicks, the purchase, the hits and the win's pop, each in the
// frame of its action, as the recording audio back end shows.
#include <string>
#include <vector>

#include "MergeBoardFixture.h"
#include "flow/Robot_UiManager.h"
#include "host/audio/AudioSystem.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/RunWide.h"
#include "host/ui/Button.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_Particaleffect.h"

namespace gf::test {
namespace {

class LevelSounds : public MergeBoardTest {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(spawnRunWide(host(), "run.json", error)) << error;
        loadFirstLevel(2);
        audio().takeEvents();
    }
    AudioSystem& audio() { return *host().service<AudioSystem>(); }
    // The clips that started since the last call, in order.
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const AudioEvent& e : audio().takeEvents()) {
            if (e.event == "play") {
                out.push_back(e.clip);
            }
        }
        return out;
    }
    void pressButton(const std::string& name) {
        Button* b = component<Button>(name);
        ASSERT_NE(b, nullptr) << name << " is not shown";
        b->press();
        frames(1);
    }
    using Names = std::vector<std::string>;
};

TEST_F(LevelSounds, EachActionOfAPlayedLevelIsHeardWhenItHappens) {
    ASSERT_TRUE(Robot_AudioManager::instance);
    ASSERT_TRUE(Robot_Particaleffect::instance);
    Ref<Entity> scout = find("PlayerScout1");
    Ref<Entity> twin = find("PlayerScout2");
    ASSERT_TRUE(scout && twin);
    const Vec3 freeTile(1.2f, 0.0f, -0.6f);

    pressOn(*scout);
    EXPECT_EQ(played(), Names{"lift"});
    dragOver(freeTile);
    release();
    EXPECT_EQ(played(), Names{"drop"}) << "a landing on a free tile";
    dragAndDrop(*scout, twin->position());
    EXPECT_EQ(played(), (Names{"lift", "merge"}));

    pressButton("AddButton");
    pressButton("AddButton");
    EXPECT_EQ(played(), (Names{"click", "click"}));
    pressButton("BuyButton");
    EXPECT_EQ(played(), Names{"purchase"});
    pressButton("AttackButton");
    EXPECT_EQ(played(), (Names{"click", "march"}));  // the button, then the walk-in

    // The battle: hits, and the pop in the frame the last enemy falls.
    Names battle;
    for (int i = 0;
         i < 60 * 90 &&
         !Robot_Particaleffect::instance->entity().getComponent<ParticleSystem>()->isPlaying();
         ++i) {
        frames(1);
        for (const std::string& name : played()) {
            if (battle.empty() || battle.back() != name) {
                battle.push_back(name);
            }
        }
    }
    EXPECT_EQ(battle, (Names{"hit", "pop"}));
    EXPECT_TRUE(host().findAllWithTag("enemydino").empty());
}

TEST_F(LevelSounds, AReturnedFighterLandsWithADrop) {
    Ref<Entity> scout = find("PlayerScout1");
    ASSERT_TRUE(scout);
    const Vec3 home = scout->position();
    dragAndDrop(*scout, Vec3(6.0f, 0.0f, -0.6f));  // off the board: it goes back
    EXPECT_EQ(scout->position(), home);
    EXPECT_EQ(played(), (Names{"lift", "drop"}));
}

TEST_F(LevelSounds, ALostLevelSoundsItsLoss) {
    Robot_UiManager::Instance->startSequence(Robot_UiManager::Instance->Robotfail());
    EXPECT_EQ(played(), Names{"loss"});
    seconds(1.0);
    EXPECT_EQ(played(), Names{}) << "the lose panel is shown without another sound";
}

}  // namespace
}  // namespace gf::test
