// The first level in the window under Xvfb: the board shows its tiles in the plain tile colour,
// and a fighter lifted with the pointer (SDL mouse events, the path a player's mouse takes)
// lights the tile under it and, dropped there, stands on that tile in the picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesktopRun.h"

namespace gf::desktoptest {
namespace {

// Plays one scripted drag of the brawler from Tile4 to Tile5 and checks three pictures of it:
// before the lift, held over the new tile, and after the drop. The game runs once for the whole
// suite, and the tests share its result and picture directory through static members. Each test
// loads its own picture and takes the places to look at from the run's probes, so none depends on
// another having run first.
class LevelWindow : public ::testing::Test {
  protected:
    // The tiles are probed once, before the lift, and the brawler after the drop, so its probed
    // place is where it landed.
    static void SetUpTestSuite() {
        // Returning here leaves run_ null, which SetUp turns into a skip of each test.
        if (!haveXvfb()) {
            return;
        }
        dir_ = scratchDir("level");
        // The brawler on Tile4 goes to the free Tile5 beside it.
        writeFile(dir_ + "/script.jsonl",
                  "{\"do\": \"frames\", \"count\": 5}\n"
                  "{\"do\": \"probe\", \"entity\": \"Tile2\"}\n"
                  "{\"do\": \"probe\", \"entity\": \"Tile4\"}\n"
                  "{\"do\": \"probe\", \"entity\": \"Tile5\"}\n"
                  "{\"do\": \"screenshot\", \"file\": \"" +
                      dir_ +
                      "/before.png\"}\n"
                      "{\"do\": \"pointer\", \"phase\": \"down\", \"entity\": \"PlayerBrawler\"}\n"
                      "{\"do\": \"frames\", \"count\": 2}\n"
                      "{\"do\": \"pointer\", \"phase\": \"move\", \"entity\": \"Tile5\"}\n"
                      "{\"do\": \"frames\", \"count\": 2}\n"
                      "{\"do\": \"screenshot\", \"file\": \"" +
                      dir_ +
                      "/held.png\"}\n"
                      "{\"do\": \"pointer\", \"phase\": \"up\", \"entity\": \"Tile5\"}\n"
                      "{\"do\": \"frames\", \"count\": 10}\n"
                      "{\"do\": \"probe\", \"entity\": \"PlayerBrawler\"}\n"
                      "{\"do\": \"screenshot\", \"file\": \"" +
                      dir_ + "/after.png\"}\n");
        run_ = new RunResult(runGame("--scene 1 --script " + dir_ + "/script.jsonl", true));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
        // dir_ is still empty when the suite was skipped. Failed() covers the whole test program,
        // so a failure in another suite keeps these pictures too.
        if (!dir_.empty() && !::testing::UnitTest::GetInstance()->Failed()) {
            std::filesystem::remove_all(dir_);
        }
    }
    void SetUp() override {
        if (run_ == nullptr) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        // A fatal failure here keeps the test body from running, so no test loads pictures of a
        // failed run.
        ASSERT_EQ(run_->status, 0) << run_->err;
        plain_ = materialColour("assets/materials/planegrid.json");
        lit_ = materialColour("assets/materials/greengrid.json");
    }
    // False when a fighter covers the probed point, so the tests use it both ways: for a free tile
    // and for an occupied one.
    bool showsTile(const RgbaImage& image, const std::string& tile) const {
        return near(medianAround(image, run_->screen(tile), 4), plain_, 0.06f);
    }
    static std::string dir_;
    static RunResult* run_;
    Color plain_;
    Color lit_;
};

std::string LevelWindow::dir_;
RunResult* LevelWindow::run_ = nullptr;

TEST_F(LevelWindow, ShowsTheBoardInTheTileColour) {
    RgbaImage image = loadPng(dir_ + "/before.png");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    EXPECT_GT(distinctColours(image), 20) << "the picture is (nearly) one flat colour";
    EXPECT_TRUE(showsTile(image, "Tile2")) << "a free tile does not show the tile colour";
    EXPECT_TRUE(showsTile(image, "Tile5"));
    EXPECT_FALSE(showsTile(image, "Tile4")) << "the brawler standing there is not drawn";
}

TEST_F(LevelWindow, ALiftedFighterLightsTheTileUnderIt) {
    RgbaImage image = loadPng(dir_ + "/held.png");
    Vec2 tile = run_->screen("Tile5");
    int lit = 0;
    for (int y = static_cast<int>(tile.y) - 60; y < static_cast<int>(tile.y) + 60; ++y) {
        for (int x = static_cast<int>(tile.x) - 60; x < static_cast<int>(tile.x) + 60; ++x) {
            lit += near(pixel(image, Vec2(x, y)), lit_, 0.08f) ? 1 : 0;
        }
    }
    // The loops cover 120 x 120 = 14400 pixels, so 500 asks for about 3.5 percent of them and
    // leaves room for the fighter held in front.
    EXPECT_GT(lit, 500) << "the tile under the lifted fighter is not lit";
}

TEST_F(LevelWindow, ADroppedFighterStandsOnItsNewTile) {
    RgbaImage image = loadPng(dir_ + "/after.png");
    Vec2 fighter = run_->screen("PlayerBrawler");
    Vec2 target = run_->screen("Tile5");
    EXPECT_NEAR(fighter.x, target.x, 1.0f);
    EXPECT_NEAR(fighter.y, target.y, 1.0f);
    // The reverse of the first picture, where Tile5 was free and Tile4 was covered.
    EXPECT_FALSE(showsTile(image, "Tile5")) << "nothing stands on the tile it was dropped on";
    EXPECT_TRUE(showsTile(image, "Tile4")) << "the tile it left still shows a fighter";
}

}  // namespace
}  // namespace gf::desktoptest
