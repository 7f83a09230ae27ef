// The save notice where the banner would be: both want the bottom edge of the screen and the
// banner is drawn over every canvas, so while progress is not being saved no banner is shown and
// the notice can be read, in the menu and in a level, on both phone screens.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/TapHarness.h"
#include "host/scene/RunWide.h"

namespace gf::test {
namespace {

// A save file whose lock another game holds, as a second copy of the game finds it.
class HeldSave {
  public:
    HeldSave() {
        dir_ = std::filesystem::temp_directory_path() /
               ("gf_save_notice_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(path()) << R"({"Coin": 40})";
        fd_ = ::open((path() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldSave() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        std::filesystem::remove_all(dir_);
    }
    std::string path() const { return (dir_ / "prefs.json").string(); }
    bool locked() const { return locked_; }

  private:
    std::filesystem::path dir_;
    int fd_ = -1;
    bool locked_ = false;
};

// The save notice's text as drawn now, or empty.
std::string shownNotice(TapRun& run) {
    for (const DrawnText& t : run.drawnTexts()) {
        if (t.name == "SaveNoticeText") {
            return t.text;
        }
    }
    return {};
}

TEST(SaveNoticeOverBanner, TheNoticeIsNeverUnderTheBanner) {
    const std::string notice = "Another Gearfuse game is using this save. This game is not saved.";
    for (Vec2 screen : {Vec2(390, 844), Vec2(360, 640)}) {
        for (const char* scene : {"menu", "scenes/01_level.json"}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(int(screen.x)));
            HeldSave save;
            ASSERT_TRUE(save.locked());
            HostConfig config = gameHostConfig();
            config.prefsPath = save.path();
            TapRun run(screen, config);
            std::string error;
            ASSERT_TRUE(spawnRunWide(run.host(), "run.json", error)) << error;
            ASSERT_TRUE(std::string(scene) == "menu" ? run.loadMenu() : run.loadScene(scene));
            run.settle();
            // Long enough for the banner to load and come up, as it does without the notice.
            run.fillAds();
            run.seconds(3.0);
            run.fillAds();

            const DrawnText* shownNotice = nullptr;
            const std::vector<DrawnText> texts = run.drawnTexts();
            for (const DrawnText& t : texts) {
                if (t.name == "SaveNoticeText") {
                    shownNotice = &t;
                }
            }
            ASSERT_NE(shownNotice, nullptr) << "no save notice";
            EXPECT_EQ(shownNotice->text, notice);
            for (const Rect& banner : run.banners()) {
                EXPECT_FALSE(overlap(shownNotice->rect, banner))
                    << "the banner at y " << banner.y << " covers the notice at y "
                    << shownNotice->rect.y;
            }
            EXPECT_FALSE(run.uiSystem().coveredAt(shownNotice->rect.center()));
        }
    }
}

// A save file that is no preference file: the player opens the game on a new player's menu and
// is told why, until Play has saved the game anew.
TEST(SaveNoticeOfDamage, ADamagedSaveIsToldOnTheMenuUntilPlaySavesAgain) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gf_damage_notice_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.json").string();
    std::ofstream(path) << "\x1f\x8b\x08 not the game's save";
    HostConfig config = gameHostConfig();
    config.prefsPath = path;
    {
        TapRun run(Vec2(390, 844), config);
        std::string error;
        ASSERT_TRUE(spawnRunWide(run.host(), "run.json", error)) << error;
        ASSERT_TRUE(run.loadMenu());
        run.settle();
        run.fillAds();
        run.seconds(3.0);
        run.fillAds();
        EXPECT_EQ(shownNotice(run),
                  "Saved progress was damaged and could not be read: the game starts over. The "
                  "damaged file is kept as prefs.json.damaged-1.");
        EXPECT_TRUE(run.banners().empty()) << "the banner would cover the notice";
        run.tapButton("PlayButton");
        run.seconds(3.0);
        run.settle();
        EXPECT_EQ(run.host().activeSceneIndex(), 1);
        EXPECT_EQ(shownNotice(run), "");
    }
    std::filesystem::remove_all(dir);
}

// A level whose scene cannot be loaded (a template of it missing): Play does not leave the player
// on a loading panel that never ends. The menu comes back, the notice says why, nothing stored is
// lost, and once the scene can be loaded Play plays it.
TEST(SaveNoticeOfAFailedLoad, PlayOnALevelThatCannotBeLoadedGivesTheMenuBackAndSaysWhy) {
    const std::filesystem::path broken =
        std::filesystem::temp_directory_path() /
        ("gf_broken_level_" + std::to_string(::getpid()) + ".json");
    std::ofstream(broken) << R"({"entities": [{"id": 1, "template": "templates/gone.json"}]})";
    TapRun run(Vec2(390, 844));
    std::string error;
    ASSERT_TRUE(spawnRunWide(run.host(), "run.json", error)) << error;
    ASSERT_TRUE(run.loadMenu());
    std::map<int, std::string> table = run.host().sceneTable();
    const std::string level = table[1];
    table[1] = broken.string();
    run.host().setSceneTable(table);
    run.host().prefs().setInt("Coin", 340);
    run.settle();

    run.tapButton("PlayButton");
    run.seconds(3.0);
    run.settle();
    EXPECT_EQ(run.host().activeSceneIndex(), 0);
    EXPECT_TRUE(run.shown("MenuPanel"));
    EXPECT_FALSE(run.shown("LoadingPanel"));
    EXPECT_EQ(shownNotice(run),
              "This level could not be loaded: a file of the game is missing or damaged. "
              "Reinstall the game.");
    EXPECT_EQ(run.host().prefs().getInt("Coin", 0), 340);
    EXPECT_EQ(run.host().prefs().getInt("level", 0), 1);

    table[1] = level;
    run.host().setSceneTable(table);
    run.tapButton("PlayButton");
    run.seconds(3.0);
    run.settle();
    EXPECT_EQ(run.host().activeSceneIndex(), 1);
    EXPECT_EQ(shownNotice(run), "");
    std::filesystem::remove(broken);
}

}  // namespace
}  // namespace gf::test
