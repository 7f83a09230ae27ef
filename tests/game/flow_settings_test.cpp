// The settings panel: sound and music switches applied at once and kept for the next run, the
// pause that stops a level's clock (a battle freezes), back to the menu, and a reset of the
// progress behind a confirmation that never touches the ads-removed flag.
#include <filesystem>
#include <map>
#include <string>

#include "battle/Robot_Bots.h"
#include "flow/Robot_Settings.h"
#include "game/FlowFixture.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/input/ReplayKeeper.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"
#include "presentation/Robot_AudioManager.h"

namespace gf::test {
namespace {

using Settings = FlowFixture;

TEST_F(Settings, TheMenuOpensThePanelAndItsSwitchesActAtOnce) {
    ASSERT_TRUE(loadMenu());
    frames(2);
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("MenuButton"));
    // The menu has not started any music by itself here, so the test starts it; the volume checks
    // below need a source that is playing.
    Robot_AudioManager::Play("music");  // as the Play button starts it
    press("SettingsButton");
    frames(1);
    ASSERT_TRUE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("MenuButton")) << "back to the menu from the menu";
    EXPECT_FALSE(host().clock().paused()) << "the menu does not pause";
    EXPECT_EQ(label("SettingsTitle"), "Settings");
    EXPECT_EQ(component<Button>("SoundButton")->label, "Sound: on");

    // The pointer stays null when no sound is named "music", and the assertion after the loop ends
    // the test before anything reads through it.
    auto& manager = *Robot_AudioManager::instance;
    AudioSource* music = nullptr;
    for (const Robot_Sound& s : manager.sounds) {
        if (s.name == "music") {
            music = s.source.get();
        }
    }
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying());
    // Taken before the switch is touched, since it is what the volume must return to. It has to be
    // above zero, or the check for silence would pass with a switch that does nothing.
    const float musicVolume = music->volume;
    ASSERT_GT(musicVolume, 0.0f);

    press("MusicButton");
    EXPECT_EQ(music->volume, 0.0f) << "music off is heard at once";
    EXPECT_EQ(component<Button>("MusicButton")->label, "Music: off");
    EXPECT_EQ(stored(Robot_AudioManager::kMusicKey), 0);
    press("SoundButton");
    EXPECT_EQ(component<Button>("SoundButton")->label, "Sound: off");
    EXPECT_EQ(stored(Robot_AudioManager::kSoundKey), 0);
    auto& audio = *host().service<AudioSystem>();
    // Throws away the events of the presses so far, so that "hit" is the only one left to count.
    audio.takeEvents();
    Robot_AudioManager::Play("hit");
    // A sound played while the switch is off still makes an event; what silences it is the volume
    // of 0, so the test checks the volume and not an empty list.
    ASSERT_EQ(audio.events().size(), 1u);
    EXPECT_EQ(audio.events()[0].volume, 0.0f);

    press("MusicButton");
    EXPECT_EQ(music->volume, musicVolume) << "music back on where it was";
    // The volume alone would also come back on a source that had been stopped.
    EXPECT_TRUE(music->isPlaying());
    press("ResumeButton");
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(shown("SettingsButton"));
    // It belongs to the menu panel: gone while the game loads.
    press("PlayButton");
    frames(1);
    EXPECT_FALSE(shown("SettingsButton"));
}

// Two ways to the covered button are tried: looking it up by screen position, and a press already
// queued for it. Both must fail while the panel is open.
TEST_F(Settings, TheOpenPanelTakesTheTapsMeantForTheLevelBelow) {
    ASSERT_TRUE(loadLevel());
    frames(2);
    press("SettingsButton");
    frames(1);
    auto& ui = *host().service<UiSystem>();
    Button* attack = component<Button>("AttackButton");
    ASSERT_NE(attack, nullptr);
    const Rect where = attack->entity().getComponent<RectTransform>()->screenRect(host());
    EXPECT_EQ(ui.buttonAt(host(), where.center()), nullptr);
    // This skips the position lookup, so the queued press itself has to be dropped when the frames
    // below handle it.
    ui.queuePress(*attack);  // as the window reports a tap there
    frames(2);
    EXPECT_TRUE(shown("AttackButton")) << "the attack went on under the panel";
    EXPECT_TRUE(shown("BoardSurface"));
    press("ResumeButton");
    frames(1);
    // The same point finds the button again, which shows that the panel, and not a wrong point,
    // made the earlier lookup return null.
    EXPECT_EQ(ui.buttonAt(host(), where.center()), attack);
}

// A back end's keeper of replays that answers as it is told, and counts the saves asked of it.
class FakeKeeper : public ReplayKeeper {
  public:
    Saved saveReplay() override {
        // Failed saves count too: the number is of requests, whatever the answer says.
        ++saves;
        return answer;
    }
    Saved answer;
    int saves = 0;
};

TEST_F(Settings, SaveReplaySaysWhereTheReplayWentOrWhyItDidNot) {
    ASSERT_TRUE(loadLevel());
    frames(2);
    // One full round: open, check that the note is empty, save, read the note, close. The note is
    // read before Resume closes the panel, and closing lets the next round start from a fresh
    // opening.
    auto openAndSave = [&] {
        press("SettingsButton");
        frames(1);
        EXPECT_EQ(label("ReplayNote"), "") << "a freshly opened panel says nothing yet";
        press("ReplayButton");
        EXPECT_TRUE(shown("SettingsPanel")) << "the panel stays for the player to read it";
        std::string note = label("ReplayNote");
        press("ResumeButton");
        return note;
    };
    // Has to come before the keeper is added, as this round needs a host without one.
    EXPECT_EQ(openAndSave(), "No replay is kept in this run") << "a run without a keeper";
    // The host takes ownership; the reference is kept to change the answer between rounds and to
    // read the count.
    auto& keeper = host().addService(std::make_unique<FakeKeeper>());
    const ReplayKeeper::Saved answers[] = {
        {true, "Replay saved: /home/p/replay-1.jsonl"},
        {false, "Could not save the replay: disk full"},
    };
    // The second round also shows that the first round's message is gone when the panel opens
    // again.
    for (const ReplayKeeper::Saved& answer : answers) {
        keeper.answer = answer;
        EXPECT_EQ(openAndSave(), answer.message);
    }
    EXPECT_EQ(keeper.saves, 2);
}

TEST(SettingsAcrossRuns, SwitchesAreRememberedByTheNextRun) {
    const auto prefs = std::filesystem::temp_directory_path() /
                       ("gearfuse_settings_" + std::to_string(::getpid()) + ".json");
    // A leftover file could start the run with the switches already off, and the presses would
    // then turn them on.
    std::filesystem::remove(prefs);
    HostConfig config = gameHostConfig();
    config.prefsPath = prefs.string();
    // A fixture used as a plain object, so that one test can hold two runs in turn. TestBody is
    // there only because the base class leaves it abstract, and the using lines make the helpers
    // public.
    struct Run : GameFixture {
        explicit Run(HostConfig c) : GameFixture(std::move(c)) {}
        void TestBody() override {}
        using GameFixture::find;
        using GameFixture::frames;
        using GameFixture::host;
        using GameFixture::loadScene;
        void press(const std::string& name) { find(name)->getComponent<Button>()->press(); }
        std::string label(const std::string& name) {
            return find(name)->getComponent<Button>()->label;
        }
    };
    {
        // Lives only in this block: it is gone before the second run opens the same file, so the
        // second can know the switches only from what was stored.
        Run first(config);
        ASSERT_TRUE(first.loadScene("scenes/00_menu.json", 0));
        first.frames(2);
        first.press("SettingsButton");
        first.press("SoundButton");
        first.press("MusicButton");
        EXPECT_EQ(first.label("SoundButton"), "Sound: off");
    }
    {
        Run second(config);
        ASSERT_TRUE(second.loadScene("scenes/00_menu.json", 0));
        second.frames(2);
        second.press("SettingsButton");
        EXPECT_EQ(second.label("SoundButton"), "Sound: off");
        EXPECT_EQ(second.label("MusicButton"), "Music: off");
        ASSERT_TRUE(Robot_AudioManager::instance);
        EXPECT_FALSE(Robot_AudioManager::instance->soundOn());
        EXPECT_FALSE(Robot_AudioManager::instance->musicOn());
        auto& audio = *second.host().service<AudioSystem>();
        audio.takeEvents();
        second.press("PlayButton");  // click and music, both silent
        for (const AudioEvent& e : audio.takeEvents()) {
            EXPECT_EQ(e.volume, 0.0f) << e.clip;
        }
    }
    std::filesystem::remove(prefs);
}

class PauseInBattle : public GameFixture {
  protected:
    void SetUp() override {
        host().discoverScenes();
        ASSERT_TRUE(host().loadScene(1));
        frames(2);
        // Must be taken before the attack starts, because anyHit measures every loss of health
        // against it.
        start_ = snapshot();
        find("AttackButton")->getComponent<Button>()->press();
        // Into the fight: the first hits have landed.
        for (int i = 0; i < 60 * 30 && !anyHit(); ++i) {
            // Runs at most 60 * 30 = 1800 frames, thirty seconds at 60 a second, and stops at the
            // first hit.
            frames(1);
        }
        // Tells a landed hit from a loop that ran out; a failure here keeps the test body from
        // running.
        ASSERT_TRUE(anyHit());
    }
    bool anyHit() {
        for (const auto& [id, state] : snapshot()) {
            // A fighter missing from start_ gets a zero entry from the lookup, so one that joins
            // later does not count as hit unless its meter is below 0.
            if (state.second < start_[id].second) {
                return true;
            }
        }
        return false;
    }
    // Health is read from the fill of the fighter's meter. Every entity passed in must have a
    // Robot_Bots with a meter, as neither is checked.
    static float meterOf(const Entity& e) {
        return e.getComponent<Robot_Bots>()->meter->fillAmount();
    }
    // Every fighter's place and health, by entity id.
    std::map<std::uint64_t, std::pair<Vec3, float>> snapshot() {
        std::map<std::uint64_t, std::pair<Vec3, float>> out;
        for (const char* tag : {"playerdino", "enemydino"}) {
            for (Entity* e : host().findAllWithTag(tag)) {
                // Keyed by id, so two snapshots compare equal whatever order the entities are
                // found in.
                out[e->id()] = {e->position(), meterOf(*e)};
            }
        }
        return out;
    }
    void press(const std::string& name) { find(name)->getComponent<Button>()->press(); }

    std::map<std::uint64_t, std::pair<Vec3, float>> start_;
};

TEST_F(PauseInBattle, PauseFreezesTheBattleAndResumeLetsItGoOn) {
    EXPECT_EQ(find("SettingsButton")->getComponent<Button>()->label, "Pause");
    press("SettingsButton");
    ASSERT_TRUE(host().clock().paused());
    EXPECT_TRUE(find("MenuButton") != nullptr);
    EXPECT_EQ(find("SettingsTitle")->getComponent<Text>()->text(), "Paused");
    const auto before = snapshot();
    const double time = host().time();
    frames(600);  // ten seconds of frames: more than a whole attack cycle
    EXPECT_EQ(snapshot(), before) << "the battle went on under the pause";
    EXPECT_EQ(host().time(), time);

    press("ResumeButton");
    EXPECT_FALSE(host().clock().paused());
    seconds(3.0);
    EXPECT_NE(snapshot(), before) << "the battle does not go on after the pause";
}

TEST_F(PauseInBattle, BackToMenuLeavesThePauseBehind) {
    press("SettingsButton");
    press("MenuButton");
    // The scene change is looked for after a frame, not straight after the press.
    frames(1);
    EXPECT_EQ(host().activeSceneIndex(), 0);
    EXPECT_FALSE(host().clock().paused());
}

TEST_F(Settings, ResetAsksFirstThenClearsTheProgressAndKeepsTheAdsRemovedFlag) {
    auto& prefs = host().prefs();
    const std::map<std::string, int> kept{
        {"RemoveAds", 1}, {Robot_AudioManager::kSoundKey, 0}, {"MergeHintDone", 1}};
    for (const auto& [key, value] : kept) {
        prefs.setInt(key, value);
    }
    // Stored before the level loads, so that the level starts on these values.
    prefs.setInt("Coin", 780);
    prefs.setInt("level", 9);
    prefs.setInt("levelnum", 23);
    ASSERT_TRUE(loadLevel({}, 9));
    frames(2);
    press("SettingsButton");
    press("ResetButton");
    ASSERT_TRUE(shown("ResetConfirm"));
    press("ResetNo");
    EXPECT_FALSE(shown("ResetConfirm"));
    EXPECT_EQ(stored("Coin"), 780) << "No keeps everything";

    press("ResetButton");
    press("ResetYes");
    for (const char* key : {"Coin", "level", "levelnum"}) {
        // The keys must be gone, not set to 0: a missing key lets the game fall back to a new
        // player's values.
        EXPECT_FALSE(storedKey(key)) << key;
    }
    for (const auto& [key, value] : kept) {
        EXPECT_EQ(stored(key), value) << key;
    }
    frames(1);
    EXPECT_EQ(host().activeSceneIndex(), 0);
    EXPECT_FALSE(host().clock().paused());
    // The menu starts over: its play goes to the first level with a new player's purse.
    frames(1);
    press("PlayButton");
    seconds(2.6);
    EXPECT_EQ(host().activeSceneIndex(), 1);
    frames(1);
    // The stored 780 is gone and the purse shows the starting 10, not 0.
    EXPECT_EQ(label("CoinText"), "10");
    EXPECT_EQ(label("LevelNumText"), "Level 1");
}

}  // namespace
}  // namespace gf::test
