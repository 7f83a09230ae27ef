// The window under Xvfb on a small scene of every built-in visual: shapes in their material
// colours, hidden entities left out, a health meter over its entity, a UI button tapped through
// the same SDL path as a mouse, and a resize that the camera and UI follow.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesktopRun.h"
#include "TestPaths.h"

namespace gf::desktoptest {
namespace {

// The colours the screenshots are searched for, within 0.06 to 0.1. They have to agree with the
// showcase scene: a colour changed there must be changed here too.
const Color kTile{0.2f, 0.7f, 0.3f, 1.0f};
// Meant for what must stay undrawn: a single pixel near it anywhere in the picture fails the
// drawing test.
const Color kHidden{1.0f, 0.0f, 1.0f, 1.0f};
const Color kMeterFill{0.9f, 0.2f, 0.2f, 1.0f};
const Color kSparks{1.0f, 0.95f, 0.2f, 1.0f};

// One run of the game serves all tests of this fixture. They only read its probes and screenshots,
// so they can run in any order or alone.
class ShowcaseWindow : public ::testing::Test {
  protected:
    // Without Xvfb it returns early and leaves run_ null, which SetUp takes as the sign to skip.
    static void SetUpTestSuite() {
        if (!haveXvfb()) {
            return;
        }
        dir_ = scratchDir("showcase");
        std::filesystem::create_directories(dir_ + "/assets/scenes");
        // An earlier copy in the directory is replaced; without overwrite_existing, copy_file
        // would throw on it.
        std::filesystem::copy_file(gf::test::fixturesDir() + "/showcase.json",
                                   dir_ + "/assets/scenes/00_showcase.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // The order matters. The first probes and before.png show the scene untouched, the press
        // and release have a frame between them, and the resize comes last so that it cannot move
        // the earlier pictures. The tile is probed again as "Tile#0", the first active entity of
        // that name, so its place after the resize can be looked up apart from the one under
        // "Tile".
        writeFile(dir_ + "/script.jsonl",
                  "{\"do\": \"frames\", \"count\": 3}\n"
                  "{\"do\": \"probe\", \"entity\": \"Tile\"}\n"
                  "{\"do\": \"probe\", \"entity\": \"Sphere\"}\n"
                  "{\"do\": \"probe\", \"entity\": \"Sparks\"}\n"
                  "{\"do\": \"screenshot\", \"file\": \"" +
                      dir_ +
                      "/before.png\"}\n"
                      "{\"do\": \"pointer\", \"phase\": \"down\", \"entity\": \"SparkButton\"}\n"
                      "{\"do\": \"frames\", \"count\": 1}\n"
                      "{\"do\": \"pointer\", \"phase\": \"up\", \"entity\": \"SparkButton\"}\n"
                      "{\"do\": \"frames\", \"count\": 3}\n"
                      "{\"do\": \"screenshot\", \"file\": \"" +
                      dir_ +
                      "/tapped.png\"}\n"
                      "{\"do\": \"resize\", \"width\": 540, \"height\": 960}\n"
                      "{\"do\": \"frames\", \"count\": 3}\n"
                      "{\"do\": \"probe\", \"entity\": \"Tile#0\"}\n"
                      "{\"do\": \"screenshot\", \"file\": \"" +
                      dir_ + "/resized.png\"}\n");
        run_ = new RunResult(
            runGame("--assets " + dir_ + "/assets --script " + dir_ + "/script.jsonl", true));
    }
    // Failed() covers the whole test program, so a failure in another suite also keeps the
    // directory. After a skipped run dir_ is empty and nothing is removed.
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
        if (!dir_.empty() && !::testing::UnitTest::GetInstance()->Failed()) {
            std::filesystem::remove_all(dir_);  // kept when something failed, to look at
        }
    }
    void SetUp() override {
        if (run_ == nullptr) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        // A fatal failure here keeps the test's body from running, so no test goes on to read
        // pictures of a run that broke off.
        ASSERT_EQ(run_->status, 0) << run_->err;
    }
    static std::string dir_;
    static RunResult* run_;
};

std::string ShowcaseWindow::dir_;
RunResult* ShowcaseWindow::run_ = nullptr;

TEST_F(ShowcaseWindow, DrawsTheSceneWithTheTileInItsMaterialColour) {
    RgbaImage image = loadPng(dir_ + "/before.png");
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    // An empty picture would also pass the check for the hidden colour below, so the scene must
    // first be shown to be there.
    EXPECT_GT(distinctColours(image), 20) << "the picture is (nearly) one flat colour";
    Color atTile = medianAround(image, run_->screen("Tile"), 4);
    EXPECT_TRUE(near(atTile, kTile, 0.06f))
        << "tile shows " << atTile.r << " " << atTile.g << " " << atTile.b;
    EXPECT_EQ(countNear(image, kHidden, 0.1f), 0) << "an inactive entity was drawn";
}

TEST_F(ShowcaseWindow, HealthMeterFollowsItsEntityAndShowsItsFill) {
    RgbaImage image = loadPng(dir_ + "/before.png");
    Vec2 sphere = run_->screen("Sphere");
    // The meter floats above the sphere: red for the filled half, left of its centre only.
    int left = 0;
    int right = 0;
    // Screen y grows downwards, so this box ends at the sphere's centre and reaches 160 pixels
    // above it. With the sphere at (360, 640) it covers x 290 to 429 and y 480 to 639.
    for (int y = static_cast<int>(sphere.y) - 160; y < static_cast<int>(sphere.y); ++y) {
        for (int x = static_cast<int>(sphere.x) - 70; x < static_cast<int>(sphere.x) + 70; ++x) {
            if (near(pixel(image, Vec2(x, y)), kMeterFill, 0.06f)) {
                (x < sphere.x ? left : right)++;
            }
        }
    }
    EXPECT_GT(left, 200);
    // A full meter would show about as much red on both sides and fail. With 250 red pixels on the
    // left, at most 24 may lie on the right.
    EXPECT_LT(right, left / 10);
}

TEST_F(ShowcaseWindow, TappingAButtonReachesTheEngine) {
    RgbaImage before = loadPng(dir_ + "/before.png");
    RgbaImage tapped = loadPng(dir_ + "/tapped.png");
    // Probed before the tap but used for both pictures, which are taken at the same window size.
    Vec2 sparks = run_->screen("Sparks");
    // Without this check, sparks already showing before the tap would let the next one pass.
    EXPECT_FALSE(near(medianAround(before, sparks, 2), kSparks, 0.1f));
    EXPECT_TRUE(near(medianAround(tapped, sparks, 2), kSparks, 0.1f))
        << "the button's binding did not start the particle burst";
}

TEST_F(ShowcaseWindow, ResizingKeepsTheCameraAndUiOnTheNewSize) {
    RgbaImage image = loadPng(dir_ + "/resized.png");
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    // The position under "Tile" belongs to the 720 by 1280 window. The new size has the same
    // proportions at three quarters, so the old centre (360, 640) corresponds to (270, 480).
    Vec2 tile = run_->screen("Tile#0");
    EXPECT_LT(tile.x, 540.0f);
    EXPECT_LT(tile.y, 960.0f);
    EXPECT_TRUE(near(medianAround(image, tile, 4), kTile, 0.06f));
}

TEST(DesktopKeys, EscapeQuitsAtOnce) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    std::string dir = scratchDir("escape");
    std::string shot = dir + "/never.png";
    std::filesystem::create_directories(dir + "/assets/scenes");
    std::filesystem::copy_file(gf::test::fixturesDir() + "/showcase.json",
                               dir + "/assets/scenes/00_showcase.json",
                               std::filesystem::copy_options::overwrite_existing);
    writeFile(dir + "/script.jsonl",
              "{\"do\": \"frames\", \"count\": 2}\n"
              "{\"do\": \"key\", \"key\": \"Escape\"}\n"
              "{\"do\": \"frames\", \"count\": 5}\n"
              "{\"do\": \"screenshot\", \"file\": \"" +
                  shot + "\"}\n");
    RunResult r = runGame("--assets " + dir + "/assets --script " + dir + "/script.jsonl", true);
    EXPECT_EQ(r.status, 0) << r.err;
    // The script asks for this screenshot after the key, so the missing file shows that the run
    // ended there, and status 0 that it counts as a normal end.
    EXPECT_FALSE(std::filesystem::exists(shot)) << "frames went on after Escape";
    std::filesystem::remove_all(dir);
}

// --profile with a script measures the script's frames past the warm-up; a run too short to
// measure any is refused rather than shown as frames that cost nothing.
TEST(DesktopProfile, AScriptedRunReportsItsFramesOrIsRefused) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    std::string dir = scratchDir("profile");
    std::filesystem::create_directories(dir + "/assets/scenes");
    std::filesystem::copy_file(gf::test::fixturesDir() + "/showcase.json",
                               dir + "/assets/scenes/00_showcase.json",
                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        int frames;
        int status;
        const char* says;
    };
    // Of 30 frames 20 are reported, so the first 10 are warm-up. A run of 5 ends within it,
    // measures nothing and must exit with 2.
    for (const Case& c : {Case{30, 0, "20 frames (medians)"}, Case{5, 2, "measured no frames"}}) {
        SCOPED_TRACE(c.frames);
        writeFile(dir + "/script.jsonl",
                  "{\"do\": \"frames\", \"count\": " + std::to_string(c.frames) + "}\n");
        RunResult r = runGame(
            "--assets " + dir + "/assets --scene 0 --profile --script " + dir + "/script.jsonl",
            true);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Both streams are searched together, so the case does not depend on which one carries the
        // report or the refusal.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gf::desktoptest
