// The level UI's loose ends: the build-phase controls go with the attack and stay gone, the buy
// buttons hide on a full board, the coins a win pays count up on the win panel, and "Claim
// bonus" pays the multiplied bonus once, and only for an earned reward.
#include <functional>
#include <set>
#include <string>

#include "board/Robot_Merge.h"
#include "board/Robot_grid.h"
#include "flow/Robot_CountUp.h"
#include "game/FlowFixture.h"
#include "game/TapHarness.h"
#include "host/prefs/PreferenceStore.h"
#include "host/ui/HandleMover.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace gf::test {
namespace {

class LevelControls : public FlowFixture {
  protected:
    AdSimulator& sim() { return host().service<AdSimService>()->simulator(); }
    void winNow() {
        ui().startSequence(ui().won());
        for (int i = 0; i < 120 && !shown("WinPanel"); ++i) {
            frames(1);
        }
        ASSERT_TRUE(shown("WinPanel"));
    }
};

TEST_F(LevelControls, AddBuyAndPriceGoWithTheAttackAndAPressWhereTheyWerePlacesNothing) {
    host().prefs().setInt("Coin", 500);
    ASSERT_TRUE(loadLevel({.freeTiles = 4, .addhowmany = 2}));
    frames(2);
    ASSERT_TRUE(shown("AddButton"));
    ASSERT_FALSE(shown("PriceText"))
        << "the price sits on the buy button, hidden while grants last";
    Entity* add = find("AddButton");
    const Rect where = add->getComponent<RectTransform>()->screenRect(host());
    const Vec2 centre(where.x + where.width / 2, where.y + where.height / 2);

    press("AttackButton");
    const int fighters = playerFighters();
    for (int coins : {500, 0}) {
        ui().coins = coins;
        frames(3);
        for (const char* name :
             {"AddButton", "BuyButton", "RewardBuyButton", "PriceText", "PriceCaption"}) {
            EXPECT_FALSE(shown(name)) << name << " with " << coins << " coins";
        }
    }
    // Nothing answers a tap where the add button stood; the operation itself adds nothing now.
    EXPECT_EQ(host().service<UiSystem>()->buttonAt(host(), centre), nullptr);
    ui().Robotaddadino();
    frames(2);
    EXPECT_EQ(playerFighters(), fighters);
    EXPECT_EQ(bots().addhowmany, 2);

    // The win panel comes and the controls stay hidden on it.
    winNow();
    frames(2);
    EXPECT_FALSE(shown("AddButton"));
    EXPECT_FALSE(shown("PriceText"));
}

TEST_F(LevelControls, BuyButtonsHideOnAFullBoardAndComeBackWithAFreeTile) {
    for (int coins : {500, 5}) {
        SCOPED_TRACE(coins);
        host().prefs().setInt("Coin", coins);
        ASSERT_TRUE(loadLevel({.freeTiles = 0, .takenTiles = 3}));
        frames(2);
        EXPECT_FALSE(shown("BuyButton"));
        EXPECT_FALSE(shown("RewardBuyButton"));
        // A press that still arrives takes nothing.
        ui().RobotBuyMonster();
        EXPECT_EQ(ui().coins, coins);
        EXPECT_EQ(ui().Total, 10);
        Robot_Merge::Instance->gridsurface->child(1)->getComponent<Robot_grid>()->have = nullptr;
        frames(1);
        EXPECT_EQ(shown("BuyButton"), coins >= 10);
        EXPECT_EQ(shown("RewardBuyButton"), coins < 10);
    }
}

TEST_F(LevelControls, TheWinPanelCountsTheCoinsUpWhileThePurseHoldsThemAtOnce) {
    host().prefs().setInt("Coin", 120);
    ASSERT_TRUE(loadLevel());
    frames(1);
    winNow();
    EXPECT_EQ(label("CoinText"), "170");
    EXPECT_EQ(stored("Coin"), 170);
    EXPECT_EQ(label("WinCoinsText"), "+0 coins");
    bool between = false;
    int last = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const int now = component<Robot_CountUp>("WinCoinsText")->shown();
        EXPECT_GE(now, last) << "the count goes back";
        between = between || (now > 0 && now < 50);
        last = now;
    }
    EXPECT_TRUE(between) << "the count jumps straight to the total";
    EXPECT_EQ(label("WinCoinsText"), "+50 coins");
    EXPECT_EQ(ui().coins, 170);
}

class ClaimBonus : public LevelControls {
  protected:
    static constexpr const char* kUnit = "ca-app-pub-3940256099942544/5224354917";
    void SetUp() override {
        auto* facade = AdManager::instance.get();
        ASSERT_NE(facade, nullptr);
        facade->enableRewardedVideo = true;
        facade->Android_arrayOfRewardedVideoID->push_back(kUnit);
        host().prefs().setInt("Coin", 100);
        ASSERT_TRUE(loadLevel());
        frames(2);  // the facade's first frame asks for the rewarded video
        sim().waitIdle();
        ASSERT_TRUE(sim().completeLoad(kUnit));
        sim().waitIdle();
        frames(1);
        winNow();
        ASSERT_EQ(ui().coins, 150);
    }
    bool meterMoving() { return component<HandleMover>("MeterHandle")->moving; }
};

TEST_F(ClaimBonus, ARewardPaysTheMultipliedBonusOnceOnTopOfTheWin) {
    ASSERT_TRUE(meterMoving());
    frames(20);  // the handle has entered a zone or two
    press("BonusButton");
    EXPECT_FALSE(meterMoving()) << "the meter goes on after the claim";
    const int multiplier = ui().Multiply;
    ASSERT_GE(multiplier, 2);
    frames(20);
    EXPECT_EQ(ui().Multiply, multiplier) << "the stopped meter still changes the multiplier";
    EXPECT_EQ(ui().coins, 150) << "paid before the reward";
    ASSERT_TRUE(sim().reward(kUnit));
    sim().waitIdle();
    frames(1);  // the reward comes on the SDK's thread; the payment on the next frame
    // 50 for the win and 50 * (multiplier - 1) for the bonus: the win paid `multiplier` times.
    const int paid = 100 + 50 * multiplier;
    EXPECT_EQ(ui().coins, paid);
    EXPECT_EQ(label("CoinText"), std::to_string(paid));
    EXPECT_EQ(stored("Coin"), paid);
    EXPECT_FALSE(shown("BonusButton"));
    seconds(1.0);
    EXPECT_EQ(label("WinCoinsText"), "+" + std::to_string(50 * multiplier) + " coins");

    // A second reward of the same ad pays nothing more.
    sim().reward(kUnit);
    sim().waitIdle();
    frames(2);
    ui().RobotbonusReward();
    frames(2);
    EXPECT_EQ(ui().coins, paid);
    EXPECT_EQ(stored("Coin"), paid);
}

// While the handle runs, the button names what a claim would pay at that moment; the claim
// pays exactly what the button said when it was pressed.
TEST_F(ClaimBonus, TheButtonNamesWhatAClaimPaysNow) {
    auto buttonLabel = [this] { return component<Button>("BonusButton")->label; };
    EXPECT_EQ(buttonLabel(), "Claim bonus") << "before the handle enters a zone";
    std::set<int> seen;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        const int m = ui().Multiply;
        if (m >= 2) {
            seen.insert(m);
            EXPECT_EQ(buttonLabel(), "Claim x" + std::to_string(m) + ": " + std::to_string(50 * m));
        }
    }
    EXPECT_GE(seen.size(), 3u) << "the handle went over too few zones";
    // The tap lands in the frame after the handle's last step: a zone it has just entered is
    // told to the meter after the stop, and must not change what the button promised.
    const std::string promised = buttonLabel();
    press("BonusButton");
    frames(5);
    EXPECT_EQ(buttonLabel(), promised) << "the stopped meter changed the promise";
    // The first ad is closed before its reward; the player claims again on the stopped meter.
    ASSERT_TRUE(sim().close(kUnit));
    sim().waitIdle();
    frames(2);
    ASSERT_TRUE(sim().completeLoad(kUnit)) << "no new rewarded ad was asked for";
    sim().waitIdle();
    frames(2);
    EXPECT_EQ(buttonLabel(), promised);
    press("BonusButton");
    frames(2);
    ASSERT_TRUE(sim().reward(kUnit));
    sim().waitIdle();
    frames(1);
    const int reward = std::stoi(promised.substr(promised.find(": ") + 2));
    EXPECT_EQ(ui().coins, 100 + reward) << promised;
    EXPECT_EQ(stored("Coin"), 100 + reward);
}

TEST_F(ClaimBonus, NoRewardNoBonus) {
    press("BonusButton");
    ASSERT_TRUE(sim().close(kUnit));  // closed before the reward was earned
    sim().waitIdle();
    seconds(2.0);
    EXPECT_EQ(ui().coins, 150);
    EXPECT_EQ(stored("Coin"), 150);
    EXPECT_TRUE(shown("BonusButton")) << "the player may try again";
}

// With no rewarded ad to show, a tap on "Claim bonus" says so for a moment and does nothing
// more: the meter runs on, nothing is paid, and no new ad wrappers pile up on repeated taps.
TEST(ClaimWithoutAnAd, SaysSoForAMomentAndChangesNothingElse) {
    struct Case {
        const char* what;
        int removeAds;
    };
    for (const Case& c : {Case{"no rewarded ad loaded", 0}, Case{"ads removed", 1}}) {
        SCOPED_TRACE(c.what);
        TapRun run(Vec2(390, 844));
        run.host().prefs().setInt("Coin", 100);
        run.host().prefs().setInt("RemoveAds", c.removeAds);
        ASSERT_TRUE(run.loadLevel());
        run.settle();
        run.ui().startSequence(run.ui().won());
        run.seconds(1.0);
        ASSERT_TRUE(run.shown("WinPanel"));
        const std::size_t videos = AdManager::arrayOfRewardedVideo.size();
        const std::size_t interstitials = AdManager::arrayOfRewardedInterstitial.size();
        for (int i = 0; i < 3; ++i) {
            run.tapButton("BonusButton");
        }
        EXPECT_EQ(run.label("BonusNotice"), "No ad available right now");
        EXPECT_TRUE(run.find("MeterHandle")->getComponent<HandleMover>()->moving);
        EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), videos);
        EXPECT_EQ(AdManager::arrayOfRewardedInterstitial.size(), interstitials);
        run.seconds(2.5);
        EXPECT_EQ(run.label("BonusNotice"), "") << "the message stays";
        EXPECT_EQ(run.ui().coins, 150);
        EXPECT_EQ(run.stored("Coin"), 150);
        EXPECT_TRUE(run.shown("BonusButton"));
    }
}

// Once the attack has started no fighter is placed, however it was asked for: a free fighter
// tapped just before the attack (its placement is due 0.5 s later), or a placement asked of the
// battle manager directly.
TEST(NoPlacementInBattle, NothingJoinsTheFightAfterTheAttack) {
    struct Case {
        const char* what;
        std::function<void(TapRun&)> ask;  // before the attack
        std::function<void(TapRun&)> after;
    };
    const Case cases[] = {
        {"free fighter tapped just before the attack",
         [](TapRun& r) { r.tapButton("RewardBuyButton"); }, [](TapRun&) {}},
        {"a bought placement after the attack", [](TapRun&) {},
         [](TapRun& r) { r.bots().Robotbuyadino(); }},
        {"a granted placement after the attack", [](TapRun&) {},
         [](TapRun& r) {
             r.bots().addhowmany = 1;
             r.bots().Robotaddadino();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapRun run(Vec2(390, 844));
        run.host().prefs().setInt("Coin", 0);
        ASSERT_TRUE(run.loadLevel({.freeTiles = 3}));
        run.settle();
        const int before = run.playerFighters();
        c.ask(run);
        run.tapButton("AttackButton");
        c.after(run);
        run.seconds(1.0);
        EXPECT_EQ(run.playerFighters(), before);
    }
}

}  // namespace
}  // namespace gf::test
