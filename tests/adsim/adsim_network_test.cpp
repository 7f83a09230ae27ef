// The simulated ad network on its own: timed loads on the worker after the latency, fill rate and
// failures, manual completion on a chosen thread, show-once, destroy, overlays and rewards.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/adsim/AdSimulator.h"

namespace gf {
namespace {

// The simulator treats this id as a test unit, which fills even at a fill rate of 0.0. The id
// below it is an ordinary one that follows the rate.
const std::string kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
const std::string kOwnUnit = "ca-app-pub-1111111111111111/2222222222";

// What an interstitial's listener saw, and on which thread.
struct Seen {
    // Guards both vectors, since the worker may add an event while the test thread reads.
    std::mutex mutex;
    std::vector<std::string> events;
    // Entry i is the thread that delivered `events[i]`; both are pushed under one lock, so the two
    // lists stay in step.
    std::vector<std::thread::id> threads;
    void add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller compares it without holding the lock while more events may
    // arrive.
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// The listener is set before the load starts, so no event can be missed. It keeps a reference to
// `seen`, which therefore has to outlive the ad: callers declare the simulator, then the Seen,
// then the ad, and destruction runs in the reverse order.
std::shared_ptr<InterstitialAd> loadInterstitial(AdSimulator& sim, const std::string& unit,
                                                 Seen& seen) {
    auto ad = sim.createInterstitialAd(unit);
    ad->setListener(InterstitialAd::Listener{
        [&seen] { seen.add("loaded"); },
        [&seen](const AdError& e) { seen.add("failed: " + e.toString()); },
        [&seen] { seen.add("opening"); },
        [&seen] { seen.add("closed"); },
    });
    ad->loadAd(AdRequest::Builder().build());
    return ad;
}

// In manual mode a load stays pending until the test completes or fails it. `thread` picks where
// listeners are called: Main means inside the controlling call, on the caller's thread.
AdSimConfig manualConfig(AdThread thread) {
    AdSimConfig config;
    config.mode = AdSimMode::Manual;
    config.notificationThread = thread;
    return config;
}

TEST(AdSimTimed, ALoadFinishesOnTheWorkerOnceTheLatencyHasPassed) {
    AdSimulator sim;  // timed, host clock, 0.3 s
    Seen seen;
    auto ad = loadInterstitial(sim, kOwnUnit, seen);
    // The argument is an absolute time, not a step. The load was requested at 0, so with 0.3 s
    // latency it is still pending at 0.29 and due at 0.3.
    sim.advanceTo(0.29);
    EXPECT_TRUE(seen.all().empty());
    EXPECT_FALSE(ad->isLoaded());
    sim.advanceTo(0.3);
    // No waitIdle comes before this check, so advanceTo must not return until the worker has
    // delivered what fell due. The assertion also protects the index into `threads` below.
    ASSERT_EQ(seen.all(), std::vector<std::string>{"loaded"});
    EXPECT_NE(seen.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(ad->isLoaded());
}

// A page without threads: everything runs inside advanceTo on the caller's thread, in order.
TEST(AdSimTimed, WithoutAWorkerEverythingRunsInsideAdvanceToOnTheCallersThread) {
    AdSimConfig config;
    config.workerThread = false;
    config.autoCloseSeconds = 1.0;
    AdSimulator sim(config);
    Seen seen;
    auto ad = loadInterstitial(sim, kOwnUnit, seen);
    sim.waitIdle();  // nothing runs behind the caller's back
    sim.advanceTo(0.29);
    EXPECT_TRUE(seen.all().empty());
    sim.advanceTo(0.3);
    ASSERT_EQ(seen.all(), std::vector<std::string>{"loaded"});
    EXPECT_EQ(seen.threads[0], std::this_thread::get_id());
    ad->show();
    // The clock does not move here, yet the call still has to process the queued show.
    sim.advanceTo(0.3);  // the show goes through on the next frame's step
    EXPECT_TRUE(sim.blocksInput());
    // The ad opened at 0.3 and closes itself after 1.0, so it is still up at 1.29 and gone at 1.3.
    sim.advanceTo(1.29);
    EXPECT_TRUE(sim.blocksInput());
    sim.advanceTo(1.3);
    EXPECT_FALSE(sim.blocksInput());
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    for (std::thread::id id : seen.threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST(AdSimTimed, FillRateAndNetworkFailuresNameTheUnitAndTestUnitsAlwaysFill) {
    struct Case {
        const char* name;
        double fillRate;
        bool networkDown;
        std::string unit;
        std::string expected;
    };
    // The rows fix the precedence: a network that is down beats both a full fill rate and a test
    // unit, and a test unit beats a fill rate of 0.0. Rates of exactly 0 and 1 keep the outcome
    // free of chance.
    const std::vector<Case> cases = {
        {"no fill", 0.0, false, kOwnUnit, "failed: code 3: no fill for ad unit " + kOwnUnit},
        {"test unit fills", 0.0, false, kTestInterstitial, "loaded"},
        {"network down", 1.0, true, kTestInterstitial,
         "failed: code 2: network error for ad unit " + kTestInterstitial},
        {"full fill", 1.0, false, kOwnUnit, "loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdSimConfig config;
        config.fillRate = c.fillRate;
        config.networkDown = c.networkDown;
        // A new simulator for each row, so its clock starts at 0 again and no earlier load is left
        // in it.
        AdSimulator sim(config);
        Seen seen;
        auto ad = loadInterstitial(sim, c.unit, seen);
        sim.advanceTo(1.0);
        EXPECT_EQ(seen.all(), std::vector<std::string>{c.expected});
        EXPECT_EQ(ad->isLoaded(), c.expected == "loaded");
    }
}

TEST(AdSimTimed, AShownInterstitialBlocksInputAndClosesItselfAfterTheSetTime) {
    AdSimConfig config;
    config.autoCloseSeconds = 1.0;
    AdSimulator sim(config);
    Seen seen;
    auto ad = loadInterstitial(sim, kOwnUnit, seen);
    sim.advanceTo(0.5);
    ad->show();
    // The show runs on the worker, so the state is settled only after this wait.
    sim.waitIdle();
    EXPECT_FALSE(ad->isLoaded());  // shown once, used up
    EXPECT_TRUE(sim.blocksInput());
    ASSERT_EQ(sim.overlays().size(), 1u);
    EXPECT_TRUE(sim.overlays()[0].fullScreen);
    // The full-screen ad covers the whole 720 by 1280 screen, the same area the banner positions
    // further down are worked out from.
    EXPECT_EQ(sim.overlays()[0].width, 720.0f);
    EXPECT_EQ(sim.overlays()[0].height, 1280.0f);
    // The closing time counts from the show, not from the load: shown at 0.5 plus 1.0 gives 1.5,
    // so at 1.4 the ad is still open.
    sim.advanceTo(1.4);
    EXPECT_TRUE(sim.blocksInput());
    sim.advanceTo(1.5);
    EXPECT_FALSE(sim.blocksInput());
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    ad->show();  // a used ad does not show again
    sim.waitIdle();
    EXPECT_FALSE(sim.blocksInput());
}

TEST(AdSimTimed, ARewardedAdCountsDownThenGrantsItsRewardAndCloses) {
    AdSimConfig config;
    config.rewardSeconds = 2.0;
    config.autoCloseSeconds = 1.0;  // never before the reward
    AdSimulator sim(config);
    // The callbacks run on the worker, hence the atomics. `rewardText` can be a plain string
    // because it is written before `rewards` is raised and read only after the test has seen the
    // new count.
    std::atomic<int> rewards{0};
    std::atomic<int> closes{0};
    std::string rewardText;
    auto ad = sim.createRewardedAd(kOwnUnit);
    ad->setListener(RewardedAd::Listener{
        {},
        {},
        {},
        [&](const AdReward& r) {
            rewardText = r.type + " " + std::to_string(static_cast<int>(r.amount));
            ++rewards;
        },
        [&] { ++closes; },
    });
    ad->loadAd(AdRequest());
    sim.advanceTo(0.3);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    // Shown at 0.3 with 2.0 s to the reward, so 1.0 s remains at 1.3. The auto-close time of 1.0 s
    // has also run out by now, but the ad must stay open until the reward is granted.
    sim.advanceTo(1.3);
    ASSERT_EQ(sim.overlays().size(), 1u);
    EXPECT_TRUE(sim.overlays()[0].rewarded);
    // Compared with a tolerance because the countdown comes from subtracting decimal times that a
    // double cannot hold exactly.
    EXPECT_NEAR(sim.overlays()[0].rewardCountdown, 1.0, 1e-9);
    EXPECT_EQ(rewards, 0);
    // 0.3 + 2.0 = 2.3: the reward and the close both happen within this one step.
    sim.advanceTo(2.3);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewardText, "coins 10");
    EXPECT_TRUE(sim.overlays().empty());
}

TEST(AdSimManual, LoadsWaitForTheControlsAndNotifyOnTheChosenThread) {
    for (AdThread thread : {AdThread::Main, AdThread::Worker}) {
        SCOPED_TRACE(thread == AdThread::Main ? "main" : "worker");
        AdSimulator sim(manualConfig(thread));
        Seen a;
        Seen b;
        auto first = loadInterstitial(sim, "unit-a", a);
        auto second = loadInterstitial(sim, "unit-b", b);
        // However far the clock moves, a manual load does not finish by itself.
        sim.advanceTo(100.0);
        EXPECT_EQ(sim.pendingLoads(), 2u);
        EXPECT_TRUE(a.all().empty());

        // Fails the newer load by its unit id first, which leaves the older one for the call
        // without an id below.
        EXPECT_TRUE(sim.failLoad("unit-b", AdFailure::NetworkError));
        // Needed for the Worker round, where the notification is still on its way; in the Main
        // round it has already been delivered.
        sim.waitIdle();
        EXPECT_EQ(b.all(),
                  std::vector<std::string>{"failed: code 2: network error for ad unit unit-b"});
        EXPECT_FALSE(sim.failLoad("unit-b"));  // nothing pending for it any more

        EXPECT_TRUE(sim.completeLoad());  // the oldest pending
        sim.waitIdle();
        ASSERT_EQ(a.all(), std::vector<std::string>{"loaded"});
        // Compares two truth values: the callback ran on this thread exactly when Main was chosen,
        // so one line checks both rounds.
        EXPECT_EQ(a.threads[0] == std::this_thread::get_id(), thread == AdThread::Main);
        EXPECT_TRUE(first->isLoaded());
        EXPECT_EQ(sim.pendingLoads(), 0u);
    }
}

TEST(AdSimManual, ADestroyedOrReleasedAdHearsNothingMore) {
    AdSimulator sim(manualConfig(AdThread::Main));
    Seen seen;
    auto ad = loadInterstitial(sim, "unit", seen);
    ad->destroy();
    // Destroying the ad also withdraws its pending load, so there is nothing left to complete and
    // the call reports false.
    EXPECT_FALSE(sim.completeLoad("unit"));
    EXPECT_TRUE(seen.all().empty());

    auto rewarded = sim.createRewardedAd("unit");
    std::atomic<int> loads{0};
    rewarded->setListener(RewardedAd::Listener{[&] { ++loads; }, {}, {}, {}, {}});
    rewarded->loadAd(AdRequest());
    // This was the test's only handle. A pending load must not keep the ad going, or the next call
    // would return true and raise `loads` to 1.
    rewarded.reset();  // released without a destroy
    EXPECT_FALSE(sim.completeLoad("unit"));
    EXPECT_EQ(loads, 0);
}

TEST(AdSimManual, ShowCloseAndRewardActOnTheOldestOpenAd) {
    AdSimulator sim(manualConfig(AdThread::Main));
    // No lock is needed: with notifications on Main the callbacks run inside the calls this test
    // makes.
    std::vector<std::string> events;
    auto rewarded = sim.createRewardedAd("video");
    rewarded->setListener(RewardedAd::Listener{
        [&] { events.push_back("loaded"); },
        {},
        [&](const AdError& e) { events.push_back("failed to show: " + e.message); },
        [&](const AdReward&) { events.push_back("reward"); },
        [&] { events.push_back("closed"); },
    });
    rewarded->loadAd(AdRequest());
    Seen seen;
    auto interstitial = loadInterstitial(sim, "inter", seen);
    ASSERT_TRUE(sim.completeLoad("video"));
    ASSERT_TRUE(sim.completeLoad("inter"));

    interstitial->show();
    rewarded->show();  // one full-screen ad at a time: the rewarded one cannot show
    EXPECT_EQ(events.back(), "failed to show: another ad is showing; ad unit video");
    // The refused show still uses up the loaded ad, so another attempt would need a new load.
    EXPECT_FALSE(rewarded->isLoaded());
    EXPECT_FALSE(sim.reward());  // the interstitial has no reward
    EXPECT_TRUE(sim.close());
    EXPECT_EQ(seen.all(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    // Nothing is open any more: the refused rewarded ad was not queued to follow the interstitial.
    EXPECT_FALSE(sim.close());
}

TEST(AdSimManual, RewardedInterstitialLoadsHandOverTheAdOrTheError) {
    AdSimulator sim(manualConfig(AdThread::Main));
    std::shared_ptr<RewardedInterstitialAd> held;
    std::optional<AdError> error;
    // This kind of ad is handed over by the load itself, so the callback delivers either an ad or
    // an error. Both variables are overwritten each time, which is why the second load, a success,
    // must leave `error` empty again.
    auto load = [&] {
        sim.loadRewardedInterstitialAd(
            "ri", AdRequest(),
            [&](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> e) {
                held = std::move(ad);
                error = std::move(e);
            });
    };
    load();
    // Without a reason given the failure counts as no fill, as the message checked below shows.
    ASSERT_TRUE(sim.failLoad("ri"));
    EXPECT_EQ(held, nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "no fill for ad unit ri");

    load();
    ASSERT_TRUE(sim.completeLoad("ri"));
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(error.has_value());
    int rewards = 0;
    int dismissed = 0;
    held->setListener(RewardedInterstitialAd::Listener{[&] { ++dismissed; }, {}});
    // The reward callback goes to show() and not into the listener, whose first slot here hears
    // the dismissal.
    held->show([&](const AdReward&) { ++rewards; });
    EXPECT_TRUE(sim.blocksInput());
    EXPECT_TRUE(sim.reward("ri"));
    EXPECT_TRUE(sim.reward("ri"));  // a control may grant it again
    // Granting a reward by hand leaves the ad open, so it takes this call to dismiss it; in the
    // timed run above the reward and the close came together.
    EXPECT_TRUE(sim.close("ri"));
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(dismissed, 1);
}

TEST(AdSimScreen, BannersSitAtTheirPlaceInTheirSizeWhileShownAndFilled) {
    struct Case {
        AdSize size;
        AdPosition position;
        AdOverlay expected;  // x, y, width, height
    };
    // Fills in only the four values compared below; the other fields keep their defaults and are
    // not looked at.
    auto rect = [](float x, float y, float w, float h) {
        AdOverlay o;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        return o;
    };
    // Positions follow from the 720 by 1280 screen: a bottom banner 90 high starts at 1280 - 90 =
    // 1190, a rectangle 250 high at 1280 - 250 = 1030, and one 300 wide on the right at 720 - 300
    // = 420.
    const std::vector<Case> cases = {
        {AdSize::smartBanner(), AdPosition::Top, rect(0, 0, 720, 90)},
        {AdSize::smartBanner(), AdPosition::Bottom, rect(0, 1190, 720, 90)},
        {AdSize::mediumRectangle(), AdPosition::BottomLeft, rect(0, 1030, 300, 250)},
        {AdSize::mediumRectangle(), AdPosition::BottomRight, rect(420, 1030, 300, 250)},
    };
    for (const Case& c : cases) {
        AdSimulator sim(manualConfig(AdThread::Main));
        auto view = sim.createBannerView("banner", c.size, c.position);
        view->loadAd(AdRequest());
        view->show();
        EXPECT_TRUE(sim.overlays().empty());  // nothing to show before it is filled
        // show() is not called again: the earlier request is remembered and takes effect once the
        // banner is filled.
        sim.completeLoad();
        auto overlays = sim.overlays();
        ASSERT_EQ(overlays.size(), 1u);
        // Exact comparison works here because these whole numbers have exact float values.
        EXPECT_EQ(overlays[0].x, c.expected.x);
        EXPECT_EQ(overlays[0].y, c.expected.y);
        EXPECT_EQ(overlays[0].width, c.expected.width);
        EXPECT_EQ(overlays[0].height, c.expected.height);
        EXPECT_FALSE(overlays[0].fullScreen);
        // Unlike a full-screen ad, a banner on screen leaves the game's input alone.
        EXPECT_FALSE(sim.blocksInput());
        EXPECT_TRUE(sim.isOnScreen(view.get()));
        view->hide();
        EXPECT_TRUE(sim.overlays().empty());
        EXPECT_FALSE(sim.isOnScreen(view.get()));
    }
}

TEST(AdSimScreen, ATappedBannerOpensUntilTheUserComesBack) {
    AdSimulator sim(manualConfig(AdThread::Main));
    std::vector<std::string> events;
    auto view = sim.createBannerView("banner", AdSize::smartBanner(), AdPosition::Bottom);
    view->setListener(BannerView::Listener{
        [&] { events.push_back("loaded"); },
        {},
        [&] { events.push_back("opening"); },
        [&] { events.push_back("closed"); },
    });
    view->loadAd(AdRequest());
    sim.completeLoad();
    EXPECT_FALSE(sim.tapBanner());  // not on screen yet
    view->show();
    ASSERT_EQ(sim.overlays().size(), 1u);
    // Taps are addressed by overlay id, so the current overlay has to be fetched first; the
    // assertion above makes sure there is one.
    EXPECT_TRUE(sim.tapOverlay(sim.overlays()[0].id));
    // Closes what the tap opened, not the banner itself.
    EXPECT_TRUE(sim.close());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(sim.overlays().size(), 1u);  // the view stays where it was
}

TEST(AdSimRequests, EveryLoadIsRecordedWithItsExtras) {
    AdSimulator sim(manualConfig(AdThread::Main));
    auto ad = sim.createInterstitialAd("inter");
    ad->loadAd(AdRequest::Builder().addExtra("npa", "1").build());
    // An empty callback will do because this load is neither completed nor failed here.
    sim.loadRewardedInterstitialAd("ri", AdRequest(), {});
    // Both loads are still pending, so a request is recorded when it is made, not when it is
    // answered. The list keeps the order of the calls, which the indexes below rely on.
    auto requests = sim.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].unit, "inter");
    EXPECT_EQ(requests[0].request.extra("npa"), "1");
    EXPECT_EQ(requests[1].kind, AdOverlay::Kind::RewardedInterstitial);
    EXPECT_TRUE(requests[1].request.extras().empty());
}

}  // namespace
}  // namespace gf
