// The menu scene's share of the presentation: the run's sound table, made from recipes and
// surviving into the levels, the win burst, and no model controls in the level scenes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>

#include "GameFixture.h"
#include "TestPaths.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/render/Camera.h"
#include "host/render/ParticleSystem.h"
#include "host/scene/AudioClip.h"
#include "host/ui/Button.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_Merge_Controll.h"
#include "presentation/Robot_Particaleffect.h"

namespace gf::test {
namespace {

// The fixture loads the real menu scene, runs a frame and insists that both singletons exist, so
// the tests can dereference them unchecked. The tests then look at the sound table from three
// sides: its entries as data, the events a button press leaves in the audio system, and the same
// objects after a level scene has replaced the menu. Those events are taken from a shared queue,
// so it is emptied just before the action under test. The last test stands apart and loads each
// level scene into a fixture object of its own.
class MenuSceneTest : public GameFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loadScene("scenes/00_menu.json", 0));
        frames(1);
        ASSERT_TRUE(Robot_AudioManager::instance);
        ASSERT_TRUE(Robot_Particaleffect::instance);
    }
    // Returns the first entry with exactly this name, as a pointer into the manager's own table,
    // or null when there is none.
    const Robot_Sound* sound(const std::string& name) {
        for (const Robot_Sound& s : Robot_AudioManager::instance->sounds) {
            if (s.name == name) {
                return &s;
            }
        }
        return nullptr;
    }
};

TEST_F(MenuSceneTest, TheSoundTableHoldsEverySoundOfTheGameMadeFromRecipes) {
    for (const char* name :
         {"pop", "lift", "drop", "merge", "hit", "purchase", "click", "loss", "music"}) {
        const Robot_Sound* s = sound(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_TRUE(s->clip) << name;
        ASSERT_TRUE(s->source) << name;
        float peak = 0.0f;
        // The peak is the largest distance from zero, so a swing to -0.8 counts as 0.8.
        for (float v : s->clip->samples()) {
            peak = std::max(peak, std::abs(v));
        }
        // Audible, and never driven into the clipping limit.
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LT(peak, 0.999f) << name;
        // Checks both directions at once: the right side is true for "music" alone, so a looping
        // effect fails as much as music that stops.
        EXPECT_EQ(s->loop, std::string(name) == "music") << name;
        EXPECT_GT(s->clip->duration(), 0.02f) << name;
    }
    const Robot_Sound* music = sound("music");
    EXPECT_GE(music->clip->duration(), 4.0f);
    EXPECT_LE(music->volume, 0.3f);  // quiet under the effects
    EXPECT_EQ(music->pitchVariance, 0.0f);
    // Effects are short.
    for (const char* name : {"lift", "drop", "hit", "click"}) {
        // Dereferenced unchecked: the loop above has already ended the test if one of these names
        // was missing.
        EXPECT_LT(sound(name)->clip->duration(), 0.3f) << name;
    }
}

TEST_F(MenuSceneTest, PlayClicksAndStartsTheMusic) {
    auto& audio = *host().service<AudioSystem>();
    audio.takeEvents();
    find("PlayButton")->getComponent<Button>()->press();
    std::vector<std::string> played;
    // Events of any kind are collected here, so an unexpected stop would fail the comparison as
    // well as an extra sound.
    for (const AudioEvent& e : audio.takeEvents()) {
        played.push_back(e.clip);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"click", "music"}));
}

TEST_F(MenuSceneTest, TheTableAndTheBurstServeTheLevels) {
    // Kept from before the level loads, so that the address comparison below tells a surviving
    // entity from a new one of the same kind.
    Entity* burst = &Robot_Particaleffect::instance->entity();
    ASSERT_TRUE(loadScene("scenes/01_level.json", 1));
    frames(1);
    ASSERT_TRUE(Robot_AudioManager::instance);
    ASSERT_TRUE(Robot_Particaleffect::instance);
    EXPECT_EQ(&Robot_Particaleffect::instance->entity(), burst);
    // Over the middle of the field, in front of the level camera.
    Camera* camera = Camera::main(host());
    ASSERT_NE(camera, nullptr);
    const Vec3 onScreen = camera->worldToScreenPoint(burst->position());
    const Vec2 screen = host().screenSize();
    // The depth is checked too, since a point behind the camera can still project to coordinates
    // inside the screen.
    EXPECT_GT(onScreen.z, 0.0f);
    EXPECT_GT(onScreen.x, screen.x * 0.25f);
    EXPECT_LT(onScreen.x, screen.x * 0.75f);
    EXPECT_GT(onScreen.y, screen.y * 0.2f);
    EXPECT_LT(onScreen.y, screen.y * 0.8f);

    auto& audio = *host().service<AudioSystem>();
    audio.takeEvents();
    Robot_AudioManager::instance->RobotPlaysound("pop");
    Robot_Particaleffect::instance->Robotplaypop();
    auto events = audio.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].clip, "pop");
    EXPECT_TRUE(burst->getComponent<ParticleSystem>()->isPlaying());
}

TEST(LevelScenesTest, CarryNoModelControls) {
    // Its buttons would cover the board: level fighters get their colours from their materials.
    const std::filesystem::path scenes = std::filesystem::path(sourceDir()) / "assets/scenes";
    int levels = 0;
    for (const auto& file : std::filesystem::directory_iterator(scenes)) {
        std::smatch m;
        const std::string name = file.path().filename().string();
        // The whole file name must match: "01_level.json" gives "01" and is tested, while the
        // menu's "00" is skipped. The name lives in a local because the match holds iterators into
        // it.
        if (!std::regex_match(name, m, std::regex(R"((\d\d)_.*\.json)")) || m[1] == "00") {
            continue;
        }
        // A fixture used outside TEST_F: googletest leaves TestBody pure virtual, so it needs a
        // body here, and the using declarations open the members this test calls.
        struct Run : GameFixture {
            void TestBody() override {}
            using GameFixture::host;
            using GameFixture::loadScene;
        } run;
        ASSERT_TRUE(run.loadScene(file.path().string(), std::stoi(m[1]))) << name;
        EXPECT_TRUE(run.host().componentsOfType<Robot_Merge_Controll>().empty()) << name;
        ++levels;
    }
    // Without this, a folder with no matching scene would pass the test having checked nothing.
    EXPECT_GE(levels, 1);
}

}  // namespace
}  // namespace gf::test
