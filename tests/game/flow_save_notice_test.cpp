// The save notice where the banner would be: both want the bottom edge of the screen and the
// banner is drawn over every canvas, so while progress is not being saved no banner is shown and
// the notice can be read, in the menu and in a level, on both phone screens.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace gf::test
