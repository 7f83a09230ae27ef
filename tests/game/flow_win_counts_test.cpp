// A win as a player makes it on the real first level, by taps at a phone's size: it counts at
// the win (coins, stars and the level reached in one save) however the player then leaves, the
// panel's reward plays once the interstitial has gone, a replay is titled with its own level,
// and past the fourteenth level each install draws its own levels.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ads/AdManager.h"
#include "flow/EndlessDraw.h"
#include "flow/LevelProgress.h"
#include "flow/Robot_CountUp.h"
#include "game/TapHarness.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/prefs/PreferenceStore.h"
#include "presentation/Robot_AudioManager.h"

namespace gf::test {
namespace {

const std::string kNoStars = "\u2606\u2606\u2606";
const std::string kThreeStars = "\u2605\u2605\u2605";

// A scratch preference file, so that a run can end and the next one start on what it saved.
class PrefsFile {
  public:
    PrefsFile()
        : path_(std::filesystem::temp_directory_path() /
                ("gearfuse_wincounts_" + std::to_string(::getpid()) + "_" +
                 std::to_string(next_++) + ".json")) {
        std::filesystem::remove(path_);
    }
    ~PrefsFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

  private:
    static inline int next_ = 0;
    std::filesystem::path path_;
};

// A store opened outside any run, to set a file up before a launch.
void store(const PrefsFile& file, const std::vector<std::pair<std::string, int>>& values) {
    Log log;
    log.setEcho(false);
    PreferenceStore prefs(log, file.path());
    for (const auto& [key, value] : values) {
        prefs.setInt(key, value);
    }
}

// One launch of the game on the real scenes, on a preference file, at 390 x 844.
std::unique_ptr<TapRun> launch(const PrefsFile& file) {
    HostConfig config = gameHostConfig();
    config.prefsPath = file.path();
    auto run = std::make_unique<TapRun>(Vec2(390, 844), config);
    run->host().discoverScenes();
    EXPECT_TRUE(run->host().loadScene(0));
    run->settle();
    return run;
}

void waitFor(TapRun& run, const std::string& shownEntity, double most) {
    const double until = run.host().time() + most;
    while (!run.shown(shownEntity) && run.host().time() < until) {
        run.frames(1);
    }
    ASSERT_TRUE(run.shown(shownEntity)) << shownEntity << " did not come within " << most << " s";
}

// Play from the menu, then the first level as a new player wins it: the two granted scouts
// added, attack. Returns once the win panel is up; the interstitial is 0.3 s away.
void playAndWinLevel1(TapRun& run, bool withAds) {
    run.tapButton("PlayButton");
    run.seconds(2.6);
    ASSERT_EQ(run.host().activeSceneIndex(), 1);
    run.settle();
    if (withAds) {
        run.fillAds();
    }
    run.tapButton("AddButton");
    run.tapButton("AddButton");
    run.tapButton("AttackButton");
    waitFor(run, "WinPanel", 120.0);
}

void winAgain(TapRun& run) {
    run.settle();
    run.tapButton("AddButton");
    run.tapButton("AddButton");
    run.tapButton("AttackButton");
    waitFor(run, "WinPanel", 120.0);
    run.seconds(0.5);
}

// What the stored keys, the menu and the map say about a player who has won level 1 once.
void expectLevel2Reached(TapRun& run, int coins) {
    EXPECT_EQ(run.stored("level"), 2);
    EXPECT_EQ(run.stored("levelnum"), 2);
    EXPECT_EQ(run.stored("Coin"), coins);
    EXPECT_EQ(LevelProgress::bestStars(run.host().prefs(), 1), 3);
    if (run.host().activeSceneIndex() != 0) {
        run.host().requestSceneLoad(0);
        run.frames(1);
    }
    run.settle();
    ASSERT_EQ(run.host().activeSceneIndex(), 0);
    if (!run.shown("MapPanel")) {
        EXPECT_EQ(run.label("MenuLevelText"), "Level 2 of 14");
        run.tapButton("MapButton");
    }
    EXPECT_EQ(run.label("MapStars1"), kThreeStars);
    EXPECT_EQ(run.label("MapStars2"), "play");
    EXPECT_EQ(run.label("MapStars3"), "locked");
}

TEST(WinCounts, AtTheWinWhicheverWayThePlayerLeaves) {
    enum class Leave { Next, BackToMenu, Restart, CloseUnderTheAd };
    struct Case {
        const char* what;
        Leave leave;
    };
    const Case cases[] = {
        {"next level", Leave::Next},
        {"pause, back to menu", Leave::BackToMenu},
        {"restart level", Leave::Restart},
        {"the app closed while the interstitial shows", Leave::CloseUnderTheAd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsFile file;
        std::unique_ptr<TapRun> run = launch(file);
        playAndWinLevel1(*run, true);
        // The panel's first frame: one save has paid, kept the stars and moved the level on.
        EXPECT_EQ(run->stored("Coin"), 60);
        EXPECT_EQ(run->stored("levelnum"), 2);
        EXPECT_EQ(run->stored("level"), 2);
        EXPECT_EQ(run->label("LevelNumText"), "Level 1");  // the title stays the level played
        run->seconds(0.4);
        ASSERT_TRUE(AdManager::isInterstitialShowing());
        if (c.leave == Leave::CloseUnderTheAd) {
            run.reset();
            run = launch(file);
            expectLevel2Reached(*run, 60);
            continue;
        }
        run->ads().close();
        run->ads().waitIdle();
        run->frames(2);
        switch (c.leave) {
            case Leave::Next:
                run->tapButton("NextLevelButton");
                run->frames(2);
                ASSERT_EQ(run->host().activeSceneIndex(), 2);
                run->settle();
                EXPECT_EQ(run->label("LevelNumText"), "Level 2");
                expectLevel2Reached(*run, 60);
                break;
            case Leave::BackToMenu:
                run->tapButton("SettingsButton");
                run->tapButton("MenuButton");
                run->frames(2);
                expectLevel2Reached(*run, 60);
                break;
            case Leave::Restart: {
                run->tapButton("WinRestartButton");
                run->frames(2);
                ASSERT_EQ(run->host().activeSceneIndex(), 1);
                run->settle();
                // Level 1 again, as the level it is; its win pays and counts nothing twice.
                EXPECT_EQ(run->label("LevelNumText"), "Level 1");
                winAgain(*run);
                EXPECT_EQ(run->stored("Coin"), 110);
                EXPECT_EQ(run->stored("levelnum"), 2);
                EXPECT_EQ(run->stored("level"), 2);
                Entity* nextEntity = run->find("NextLevelButton");
                ASSERT_NE(nextEntity, nullptr);
                Button* next = nextEntity->getComponent<Button>();
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(next->label, "Next level");
                run->tapButton("NextLevelButton");
                run->frames(2);
                EXPECT_EQ(run->host().activeSceneIndex(), 2);
                run->settle();
                EXPECT_EQ(run->label("LevelNumText"), "Level 2");
                expectLevel2Reached(*run, 110);
                break;
            }
            case Leave::CloseUnderTheAd:
                break;
        }
    }
}

// A replay from the map of a level won long ago is titled with that level, and its win leaves
// the level reached where it was.
TEST(WinCounts, AReplayIsTitledWithItsLevelAndMovesNothing) {
    PrefsFile file;
    store(file, {{"level", 4}, {"levelnum", 4}, {"stars1", 1}, {"stars2", 1}, {"stars3", 1}});
    std::unique_ptr<TapRun> run = launch(file);
    run->tapButton("MapButton");
    run->tapButton("MapLevel1");
    run->seconds(2.6);
    ASSERT_EQ(run->host().activeSceneIndex(), 1);
    run->settle();
    EXPECT_EQ(run->label("LevelNumText"), "Level 1");
    winAgain(*run);
    EXPECT_EQ(run->stored("levelnum"), 4);
    EXPECT_EQ(run->stored("level"), 4);
    EXPECT_EQ(LevelProgress::bestStars(run->host().prefs(), 1), 3);
    // Restarted, it stays a replay of level 1.
    run->tapButton("WinRestartButton");
    run->frames(2);
    run->settle();
    EXPECT_EQ(run->label("LevelNumText"), "Level 1");
    winAgain(*run);
    EXPECT_EQ(run->stored("levelnum"), 4);
    EXPECT_EQ(run->stored("level"), 4);
}

// The stars light up and the coins count once nothing covers the panel: after the player has
// closed the interstitial, or at once when none shows. The purse holds the coins from the
// panel's first frame either way, and no star's chime cuts off the one before it.
TEST(WinCounts, TheRewardPlaysWhenTheInterstitialCloses) {
    enum class Ads { ShownThenClosed, NoneLoaded, Removed };
    struct Case {
        const char* what;
        Ads ads;
    };
    for (const Case& c :
         {Case{"an interstitial shown, then closed", Ads::ShownThenClosed},
          Case{"no interstitial loaded", Ads::NoneLoaded}, Case{"ads removed", Ads::Removed}}) {
        SCOPED_TRACE(c.what);
        PrefsFile file;
        if (c.ads == Ads::Removed) {
            store(file, {{"RemoveAds", 1}});
        }
        std::unique_ptr<TapRun> run = launch(file);
        playAndWinLevel1(*run, c.ads == Ads::ShownThenClosed);
        Entity* coinsEntity = run->find("WinCoinsText");
        ASSERT_NE(coinsEntity, nullptr);
        auto* count = coinsEntity->getComponent<Robot_CountUp>();
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(run->stored("Coin"), 60);
        if (c.ads == Ads::ShownThenClosed) {
            run->seconds(0.4);
            ASSERT_TRUE(AdManager::isInterstitialShowing());
            // However long the player looks at the ad, the panel waits under it.
            run->seconds(5.0);
            EXPECT_EQ(run->label("WinStarsText"), kNoStars);
            EXPECT_EQ(count->shown(), 0);
            run->ads().close();
            run->ads().waitIdle();
        }
        // From here on the reveal runs: watch the star chimes and the count frame by frame.
        AudioSystem& audio = *run->host().service<AudioSystem>();
        audio.takeEvents();
        AudioSource* chime = nullptr;
        for (Robot_Sound& s : Robot_AudioManager::instance->sounds) {
            chime = s.name == "star" ? s.source.get() : chime;
        }
        ASSERT_NE(chime, nullptr);
        int chimes = 0;
        bool ringingBefore = false;
        for (int frame = 0; frame < 120; ++frame) {
            run->frames(1);
            for (const AudioEvent& e : audio.takeEvents()) {
                if (e.event == "play" && e.clip == chime->clip->name()) {
                    ++chimes;
                    EXPECT_FALSE(ringingBefore) << "star " << chimes << " cut the last one off";
                }
            }
            ringingBefore = audio.isPlaying(*chime);
        }
        EXPECT_EQ(chimes, 3);
        EXPECT_EQ(run->label("WinStarsText"), kThreeStars);
        EXPECT_EQ(count->shown(), 50);
        EXPECT_EQ(run->label("WinCoinsText"), "+50 coins");
    }
}

TEST(EndlessLevels, EachInstallDrawsItsOwnAndKeepsThem) {
    // Over many installs every level comes up, and only levels.
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        const int level = EndlessDraw::draw(seed, 15);
        ASSERT_GE(level, 1);
        ASSERT_LE(level, 14);
        seen.insert(level);
    }
    EXPECT_EQ(seen.size(), 14u);

    // A player's install (seeds from the device) makes its seed at its first draw and keeps it.
    auto drawsOf = [](const std::string& prefsPath, bool device) {
        HostConfig config = gameHostConfig();
        config.prefsPath = prefsPath;
        config.seedsFromDevice = device;
        Host host(config);
        installBuiltinServices(host);
        std::vector<int> draws;
        for (int levelnum = 15; levelnum < 35; ++levelnum) {
            draws.push_back(EndlessDraw::levelFor(host, levelnum));
        }
        return std::make_pair(draws, host.prefs().getInt(EndlessDraw::kSeedKey, 0));
    };
    PrefsFile a;
    PrefsFile b;
    const auto first = drawsOf(a.path(), true);
    EXPECT_EQ(drawsOf(a.path(), true), first) << "the next launch draws the same levels";
    EXPECT_NE(drawsOf(b.path(), true).first, first.first) << "another install draws its own";
    // Headless runs make the install from the run's seed, so a run repeats.
    PrefsFile c;
    PrefsFile d;
    EXPECT_EQ(drawsOf(c.path(), false), drawsOf(d.path(), false));
    EXPECT_EQ(drawsOf(c.path(), false).second, 1);
}

}  // namespace
}  // namespace gf::test
