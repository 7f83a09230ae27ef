// The simulated ad network in the window, as a player meets it: the banner along the bottom of
// the menu, and after a win in the first level the interstitial over the win panel, closed with
// its button, after which the level goes on to the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "DesktopRun.h"
#include "TimedRun.h"
#include "platform/desktop/OverlayRenderer.h"

namespace gf::desktoptest {
namespace {

const Vec2 kScreen{720.0f, 1280.0f};
const Color kBannerEdge{1.0f, 0.78f, 0.2f, 1.0f};  // the banner's gold rim
const Color kCard{0.97f, 0.97f, 0.99f, 1.0f};      // a full-screen ad's card

// The share of pixels of `c` in the rectangle.
float shareNear(const RgbaImage& image, Rect r, Color c, float tolerance) {
    int n = 0;
    int all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            n += near(pixel(image, Vec2(x, y)), c, tolerance) ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? static_cast<float>(n) / static_cast<float>(all) : 0.0f;
}

// The topmost row that is mostly the banner's rim, -1 when there is none.
int rimRow(const RgbaImage& image) {
    for (int y = 0; y < image.height; ++y) {
        if (shareNear(image, Rect{0.0f, static_cast<float>(y), kScreen.x, 1.0f}, kBannerEdge,
                      0.15f) > 0.8f) {
            return y;
        }
    }
    return -1;
}

// A band of the card above its close button, clear of the card's texts.
Rect cardBand() {
    Rect close = OverlayRenderer::closeButton(kScreen);
    return Rect{close.x, close.y - 190.0f, close.width, 170.0f};
}

class AdsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveXvfb()) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        dir_ = scratchDir("ads");
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::filesystem::remove_all(dir_);  // kept when something failed, to look at
        }
    }
    TimedRun run(const Script& script) {
        script.write(dir_ + "/script.jsonl");
        // Frames of 1/30 s keep the runs short; the ad network runs on the game's clock.
        return runTimed("ALSOFT_DRIVERS=null", "--dt 0.0333333 --script " + dir_ + "/script.jsonl");
    }
    std::string dir_;
};

TEST_F(AdsWindow, TheBannerRunsAlongTheBottomOfTheMenu) {
    Script script;
    script.frames(2)
        .screenshot(dir_ + "/first.png")
        .frames(80)  // shown 2 s into the menu, once loaded
        .screenshot(dir_ + "/menu.png");
    TimedRun r = run(script);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.lineOf("Showing Banner Ad at 0"), -1) << r.output();

    RgbaImage first = loadPng(dir_ + "/first.png");
    RgbaImage menu = loadPng(dir_ + "/menu.png");
    EXPECT_EQ(rimRow(first), -1) << "a banner before it was shown";
    // A smart banner on a screen this tall is 90 pixels high, full width, at the bottom edge.
    int top = rimRow(menu);
    EXPECT_NEAR(top, kScreen.y - 90.0f, 3.0f) << "no banner along the bottom of the menu";
    Rect strip{0.0f, kScreen.y - 80.0f, kScreen.x, 70.0f};
    EXPECT_GT(shareNear(menu, strip, Color(1.0f), 0.2f), 0.005f) << "the banner shows no label";
    EXPECT_LT(shareNear(first, strip, Color(1.0f), 0.2f), 0.001f);
    // Above the banner the menu is as it was: the Play button beside its label.
    Vec2 play{240.0f, 815.0f};
    EXPECT_TRUE(near(medianAround(menu, play, 6), medianAround(first, play, 6), 0.03f));
}

TEST_F(AdsWindow, AWinShowsTheInterstitialAfterTheWinPanelAndCloseGivesTheLevelBack) {
    Rect close = OverlayRenderer::closeButton(kScreen);
    // Low on the Close button, where the win panel's Restart button lies under the card: the
    // tap must close the ad and never restart the level.
    Vec2 tap{close.x + close.width * 0.5f, close.y + close.height - 8.0f};
    Script script;
    script.playFirstLevelAndAttack()
        .waitFor("WinPanel", 900)
        .probe("WinPanel")
        .screenshot(dir_ + "/win.png")
        .frames(15)
        .screenshot(dir_ + "/ad.png")
        .pointer("down", tap.x, tap.y)
        .frames(1)
        .pointer("up", tap.x, tap.y)
        .frames(3)
        .probe("NextLevelButton")  // stops the run if the win panel went away
        .screenshot(dir_ + "/closed.png")
        .press("NextLevelButton")
        .waitFor("LevelNumText", "Text", "text", "Level 2", 120)
        .probe("AttackButton");
    TimedRun r = run(script);
    ASSERT_EQ(r.status, 0) << r.output();

    std::vector<nlohmann::json> panel = r.probes("WinPanel");
    ASSERT_EQ(panel.size(), 1u) << r.output();
    int shown = r.lineOf("Showing interstial Ad of 0");
    EXPECT_GT(shown, panel[0]["line"].get<int>()) << "the ad did not come after the panel";
    EXPECT_GT(r.lineOf("HandleAdClosed event received", shown), shown) << r.output();
    ASSERT_EQ(r.probes("NextLevelButton").size(), 1u) << r.output();
    // Left of the button's label, on its face.
    Vec2 next(r.probes("NextLevelButton")[0]["screen"][0].get<float>() - 125.0f,
              r.probes("NextLevelButton")[0]["screen"][1].get<float>());

    RgbaImage win = loadPng(dir_ + "/win.png");
    RgbaImage ad = loadPng(dir_ + "/ad.png");
    RgbaImage closed = loadPng(dir_ + "/closed.png");
    EXPECT_LT(shareNear(win, cardBand(), kCard, 0.05f), 0.1f) << "the ad is up with the panel";
    EXPECT_GT(shareNear(ad, cardBand(), kCard, 0.05f), 0.9f) << "no interstitial card";
    // The card dims what lies around it, the win panel included.
    Vec2 side{20.0f, 640.0f};
    float lit = medianAround(win, side, 4).g;
    EXPECT_LT(medianAround(ad, side, 4).g, lit * 0.6f) << "the game is not dimmed";
    EXPECT_LT(shareNear(closed, cardBand(), kCard, 0.05f), 0.1f) << "Close left the ad up";
    Color button = medianAround(win, next, 4);
    EXPECT_TRUE(near(medianAround(closed, next, 4), button, 0.03f))
        << "the win panel's Next level button is not back after Close";
    EXPECT_EQ(r.probes("AttackButton").size(), 1u) << "the next level did not start";
}

}  // namespace
}  // namespace gf::desktoptest
