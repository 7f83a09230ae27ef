// Every button a player can see, tapped where it is drawn, in every scene and panel a player can
// reach, at the two phone screens the game is tried on: a tap at a button's centre presses that
// button and no other, a tap just outside it does not press it, and a button drawn under a
// panel or an ad takes no tap. The rows of tapStates() are the states; a new scene or panel is a
// new row. The second test reads the layout's sizes: text and buttons big enough for a phone,
// and nothing off the screen or on top of another button.
#include <algorithm>
#include <sstream>

#include "game/TapHarness.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

const std::set<std::string> kLevelBuild = {"AddButton", "AttackButton", "SettingsButton"};
const std::set<std::string> kSettingsInMenu = {"SoundButton", "MusicButton", "ResumeButton",
                                               "ResetButton", "ReplayButton"};
const std::set<std::string> kPause = {"SoundButton", "MusicButton", "ResumeButton",
                                      "MenuButton",  "ResetButton", "ReplayButton"};
const std::set<std::string> kResetDialog = {"ResetYes", "ResetNo"};
// Locked levels take taps too: they answer with what opens them.
const std::set<std::string> kLevelMap = {"MapLevel1",  "MapLevel2",  "MapLevel3",  "MapLevel4",
                                         "MapLevel5",  "MapLevel6",  "MapLevel7",  "MapLevel8",
                                         "MapLevel9",  "MapLevel10", "MapLevel11", "MapLevel12",
                                         "MapLevel13", "MapLevel14", "MapEndless", "MapBackButton"};

// The menu and every level ask for the banner: each row reaches its state with it on screen.
void menu(TapRun& run) {
    ASSERT_TRUE(run.loadMenu());
    run.settle();
    run.showBanner();
}

void level(TapRun& run, LevelOptions options) {
    ASSERT_TRUE(run.loadLevel(options));
    run.settle();
    run.showBanner();
}

void untilShown(TapRun& run, const std::string& panel) {
    for (int i = 0; i < 120 && !run.shown(panel); ++i) {
        run.frames(1);
    }
    ASSERT_TRUE(run.shown(panel));
}

std::vector<TapState> tapStates() {
    return {
        {"Menu", menu, {"PlayButton", "ShowcaseButton", "MapButton", "SettingsButton"}},
        {"LevelMap",
         [](TapRun& r) {
             menu(r);
             r.tapButton("MapButton");
         },
         kLevelMap},
        {"LevelMapBackFromAReplay",
         [](TapRun& r) {
             r.host().prefs().setInt("levelnum", 9);
             r.host().prefs().setInt("replay", 3);
             menu(r);
             ASSERT_TRUE(r.shown("MapPanel"));
         },
         kLevelMap},
        {"MenuSettings",
         [](TapRun& r) {
             menu(r);
             r.tapButton("SettingsButton");
         },
         kSettingsInMenu},
        {"MenuResetDialog",
         [](TapRun& r) {
             menu(r);
             r.tapButton("SettingsButton");
             r.tapButton("ResetButton");
         },
         kResetDialog},
        {"Showcase",
         [](TapRun& r) {
             menu(r);
             r.tapButton("ShowcaseButton");
             r.seconds(1.5);  // the orbit camera settles where the lineup fits
         },
         {"ShowcasePrevious", "ShowcaseNext", "ShowcaseClose", "ShowcaseRun", "ShowcaseFire"}},
        {"LevelBuildWithGrants", [](TapRun& r) { level(r, {.addhowmany = 1}); }, kLevelBuild},
        {"LevelBuildWithCoins",
         [](TapRun& r) {
             r.host().prefs().setInt("Coin", 500);
             level(r, {});
         },
         {"BuyButton", "AttackButton", "SettingsButton"}},
        {"LevelBuildShortOfCoins",
         [](TapRun& r) {
             r.host().prefs().setInt("Coin", 0);
             level(r, {});
         },
         {"RewardBuyButton", "AttackButton", "SettingsButton"}},
        {"LevelBuildWithAdsRemoved",
         [](TapRun& r) {
             r.host().prefs().setInt("RemoveAds", 1);
             ASSERT_TRUE(r.loadLevel({.addhowmany = 1}));
             r.settle();
             r.fillAds();
             r.seconds(3.0);
             ASSERT_TRUE(r.banners().empty()) << "a banner with ads removed";
         },
         kLevelBuild},
        // The shipped first level on a first run: its fighters with their bars and rank badges,
        // and the merge hint's words.
        {"FirstLevelFirstRun",
         [](TapRun& r) {
             ASSERT_TRUE(r.loadScene("scenes/01_level.json"));
             r.settle();
             r.showBanner();
         },
         {"AddButton", "AttackButton", "SettingsButton"}},
        // The first merge into a new kind: the "New robot!" card over the enemy side, with the
        // hint line, the strength values, the badges and the banner still there.
        {"FirstLevelNewRobotCard",
         [](TapRun& r) {
             ASSERT_TRUE(r.loadScene("scenes/01_level.json"));
             r.settle();
             r.showBanner();
             r.drag("PlayerScout2", "PlayerScout1");
             ASSERT_TRUE(r.shown("NewRobotCard"));
         },
         {"NewRobotCard", "AddButton", "AttackButton", "SettingsButton"}},
        {"Pause",
         [](TapRun& r) {
             level(r, {.addhowmany = 1});
             r.tapButton("SettingsButton");
         },
         kPause},
        {"PauseResetDialog",
         [](TapRun& r) {
             level(r, {.addhowmany = 1});
             r.tapButton("SettingsButton");
             r.tapButton("ResetButton");
         },
         kResetDialog},
        {"WinPanel",
         [](TapRun& r) {
             level(r, {});
             r.ui().startSequence(r.ui().won());
             untilShown(r, "WinPanel");
             r.closeInterstitial();
         },
         {"BonusButton", "NextLevelButton", "WinRestartButton", "SettingsButton"}},
        {"LosePanel",
         [](TapRun& r) {
             level(r, {});
             r.ui().startSequence(r.ui().Robotfail());
             untilShown(r, "LosePanel");
             r.closeInterstitial();
         },
         {"RetryButton", "LoseRestartButton", "SettingsButton"}},
        {"Interstitial",
         [](TapRun& r) {
             level(r, {.addhowmany = 1});
             AdManager::ShowInterstitial();
             r.ads().waitIdle();
             r.frames(2);
             ASSERT_TRUE(r.ads().blocksInput()) << "no interstitial on screen";
         },
         {}},
    };
}

struct Screen {
    const char* name;
    Vec2 size;
};
const Screen kScreens[] = {{"360x640", Vec2(360, 640)}, {"390x844", Vec2(390, 844)}};

std::string joined(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (const auto& n : names) {
        out << (out.tellp() > 0 ? ", " : "") << n;
    }
    return "[" + out.str() + "]";
}

bool has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class Taps : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
  protected:
    const TapState& state() const { return states_[std::get<0>(GetParam())]; }
    Vec2 screen() const { return kScreens[std::get<1>(GetParam())].size; }
    std::vector<TapState> states_ = tapStates();
};

TEST_P(Taps, EachButtonTakesTheTapsOnItAndNoOthers) {
    std::vector<DrawnButton> drawn;
    {
        TapRun run(screen());
        state().reach(run);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_EQ(run.tappableButtons(), state().tappable);
        drawn = run.drawnButtons();
    }
    for (const DrawnButton& button : drawn) {
        SCOPED_TRACE(button.name);
        {
            TapRun run(screen());
            state().reach(run);
            run.recordTaps();
            run.tap(button.rect.center());
            if (button.tappable) {
                EXPECT_EQ(run.taps(), std::vector<std::string>{button.name})
                    << "a tap at its centre pressed " << joined(run.taps());
            } else {
                EXPECT_FALSE(has(run.taps(), button.name)) << "pressed through what covers it";
            }
        }
        if (!button.tappable) {
            continue;
        }
        // Just outside each edge, where it is on the screen.
        TapRun run(screen());
        state().reach(run);
        run.recordTaps();
        const Rect r = button.rect;
        const Vec2 c = r.center();
        for (Vec2 at : {Vec2(r.x - 2, c.y), Vec2(r.x + r.width + 2, c.y), Vec2(c.x, r.y - 2),
                        Vec2(c.x, r.y + r.height + 2)}) {
            if (at.x < 0 || at.y < 0 || at.x > screen().x || at.y > screen().y) {
                continue;
            }
            run.tap(at);
            EXPECT_FALSE(has(run.taps(), button.name))
                << "a tap at " << at.x << ", " << at.y << " outside it pressed it";
        }
    }
}

// A part of a pixel where two buttons meet is rounding, not an overlap.
constexpr float kRounding = 0.5f;

bool within(const Entity* e, const Entity* ancestor) {
    for (; e != nullptr; e = e->parent()) {
        if (e == ancestor) {
            return true;
        }
    }
    return false;
}

// Phone-grade sizes, read from the layout (screen pixels here are the page's CSS pixels): no
// text under 12 px, no tappable button under 44 px either way, nothing off the screen, no
// tappable button on another or under an ad, no label on top of another or on a button it
// does not belong to.
TEST_P(Taps, EverythingIsBigEnoughForAThumbAndNothingOverlaps) {
    constexpr float kSmallestText = 12.0f;
    constexpr float kSmallestButton = 44.0f;
    TapRun run(screen());
    state().reach(run);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    std::vector<DrawnButton> buttons;
    const std::vector<Rect> banners = run.banners();
    for (const DrawnButton& b : run.drawnButtons()) {
        // Every drawn button, tappable or not: one under the banner takes no tap, which is
        // exactly the fault to find.
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(onScreen(b.rect, screen()));
        for (const Rect& banner : banners) {
            EXPECT_FALSE(overlap(b.rect, banner, kRounding)) << "under the banner";
        }
        if (b.tappable) {
            buttons.push_back(b);
        }
    }
    const std::vector<DrawnText> texts = run.drawnTexts();
    // A modal state shows only its own labels: what lies under the topmost panel is dimmed.
    auto readable = [&](const DrawnText& t) {
        if (run.uiSystem().coveredAt(t.rect.center())) {
            return false;  // under an ad
        }
        auto top = run.uiSystem().topmostAt(run.host(), t.rect.center());
        return !top || within(t.entity, top->entity);
    };
    for (const DrawnButton& b : buttons) {
        SCOPED_TRACE(b.name);
        EXPECT_GE(b.rect.width, kSmallestButton);
        EXPECT_GE(b.rect.height, kSmallestButton);
        EXPECT_GE(b.labelPixels, kSmallestText);
        EXPECT_TRUE(onScreen(b.rect, screen()));
        for (const DrawnButton& other : buttons) {
            EXPECT_TRUE(&other == &b || !overlap(b.rect, other.rect, kRounding))
                << "on " << other.name;
        }
        for (const AdOverlay& ad : run.ads().overlays()) {
            EXPECT_FALSE(overlap(b.rect, Rect{ad.x, ad.y, ad.width, ad.height}, kRounding))
                << ad.label;
        }
    }
    for (const DrawnText& t : texts) {
        if (!readable(t)) {
            continue;
        }
        SCOPED_TRACE(t.name + " \"" + t.text + "\"");
        EXPECT_GE(t.pixels, kSmallestText);
        EXPECT_TRUE(onScreen(t.rect, screen()));
        for (const DrawnButton& b : buttons) {
            EXPECT_TRUE(within(t.entity, b.entity) || !overlap(t.rect, b.rect, kRounding))
                << "on " << b.name;
        }
        for (const DrawnText& other : texts) {
            bool related = within(t.entity, other.entity) || within(other.entity, t.entity);
            EXPECT_TRUE(related || !readable(other) || !overlap(t.rect, other.rect, kRounding))
                << "on " << other.name;
        }
    }
}

std::string tapsName(const ::testing::TestParamInfo<Taps::ParamType>& info) {
    return tapStates()[std::get<0>(info.param)].name + "_" + kScreens[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(States, Taps,
                         ::testing::Combine(::testing::Range<std::size_t>(0, tapStates().size()),
                                            ::testing::Range<std::size_t>(0, 2)),
                         tapsName);

}  // namespace
}  // namespace gf::test
