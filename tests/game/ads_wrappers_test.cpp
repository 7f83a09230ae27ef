// The ad unit wrappers against the simulated network in manual mode: the request rule, banner
// placement and notifications, the interstitial's and rewarded video's retry and reload, the
// rewarded video's action, and the rewarded interstitial's reward on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "AdsFixture.h"
#include "ads/BannerObject.h"
#include "ads/InterstitialObject.h"
#include "ads/MediumBannerObject.h"
#include "ads/RewardedInterstitialObject.h"
#include "ads/RewardedVideoObject.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

using AdWrappers = AdsFixture;

// Labels the current pass in SCOPED_TRACE, so a failure inside a loop over both threads says which
// delivery mode it came from.
const char* threadName(AdThread t) {
    return t == AdThread::Main ? "notifications on the main thread"
                               : "notifications on the worker thread";
}

TEST_F(AdWrappers, GdprOneAddsNonPersonalisedToEveryRequestOfEveryKind) {
    // The empty optional stands for a missing key, which is a different case from a stored 0; only
    // a stored 1 may add the extra, so 0 and 2 check both neighbours.
    for (std::optional<int> gdpr : {std::optional<int>(), std::optional<int>(0),
                                    std::optional<int>(1), std::optional<int>(2)}) {
        SCOPED_TRACE(gdpr ? std::to_string(*gdpr) : "absent");
        if (gdpr) {
            host().prefs().setInt("GDPR", *gdpr);
        } else {
            host().prefs().deleteKey("GDPR");
        }
        // The simulator's request list keeps growing over the passes, so each pass remembers the
        // length it started from. If that is 5, the pass must add entries 5 to 9, one for each
        // wrapper, and only those are checked.
        const std::size_t before = sim().requests().size();
        auto banner = wrapper<BannerObject>("banner");
        auto medium = wrapper<MediumBannerObject>("medium");
        auto interstitial = wrapper<InterstitialObject>("interstitial");
        auto video = wrapper<RewardedVideoObject>("video");
        auto rewardedInterstitial = wrapper<RewardedInterstitialObject>("ri");
        banner->RequestBanner(BannerAdPosition::TOP);
        medium->RequestMediumBanner(MediumBannerAdPosition::BOTTOM_LEFT);
        interstitial->RequestInterstitial();
        video->RequestRewardBasedVideo();
        rewardedInterstitial->RequestAndLoadRewardedInterstitialAd();

        auto requests = sim().requests();
        ASSERT_EQ(requests.size() - before, 5u);
        for (std::size_t i = before; i < requests.size(); ++i) {
            SCOPED_TRACE(requests[i].unit);
            // An empty optional compares unequal to 1, so the absent key takes the else branch
            // together with 0 and 2. The extras are compared as a whole map, which also rules out
            // additional entries next to "npa".
            if (gdpr == 1) {
                EXPECT_EQ(requests[i].request.extras(),
                          (std::map<std::string, std::string>{{"npa", "1"}}));
            } else {
                EXPECT_TRUE(requests[i].request.extras().empty());
            }
        }
        // Fails whatever is still pending until failLoad() reports that nothing is left. The next
        // pass uses the same unit names and should not inherit loads from this one.
        while (sim().failLoad()) {
        }
    }
}

TEST_F(AdWrappers, ARetryBuildsItsRequestAnewWithTheCurrentGdpr) {
    auto interstitial = wrapper<InterstitialObject>("interstitial");
    interstitial->RequestInterstitial();
    // The preference changes after the first request went out and before that request fails, so
    // only a request built at the time of the retry can carry the new value.
    host().prefs().setInt("GDPR", 1);
    ASSERT_TRUE(sim().failLoad("interstitial"));
    // untilPending() gives the seconds that passed until a load was pending, or a negative number
    // when none came within the limit. The 11 s leave room for the 10 s retry delay.
    ASSERT_GT(untilPending("interstitial", 11.0), 0.0);
    EXPECT_EQ(sim().requests().back().request.extra("npa"), "1");
    // The first request must still be without the extra: the retry makes a new request and does
    // not alter the old one.
    EXPECT_FALSE(sim().requests().front().request.extra("npa").has_value());
}

TEST_F(AdWrappers, ABannerKeepsThePlaceChosenAtItsRequest) {
    struct Case {
        BannerAdPosition requested;
        BannerAdPosition shownWith;
        float y;  // the smart banner is 90 high on a 1280 screen
    };
    // Each case shows the banner with the opposite position to the one requested. For TOP the
    // expected y is 1280 - 90 = 1190; if the argument of Show() decided, the two expected values
    // would be swapped.
    for (Case c : {Case{BannerAdPosition::TOP, BannerAdPosition::BOTTOM, 1190.0f},
                   Case{BannerAdPosition::BOTTOM, BannerAdPosition::TOP, 0.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.requested));
        auto banner = wrapper<BannerObject>("banner");
        banner->RequestBanner(c.requested);
        ASSERT_TRUE(sim().completeLoad("banner"));
        EXPECT_TRUE(banner->IsLoaded());
        EXPECT_FALSE(banner->IsShowing());
        EXPECT_TRUE(sim().overlays().empty());  // it loads hidden
        banner->Show(c.shownWith);
        EXPECT_TRUE(banner->IsShowing());
        auto overlays = sim().overlays();
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0].y, c.y);
        EXPECT_EQ(overlays[0].width, 720.0f);
        banner->Hide();
        EXPECT_FALSE(banner->IsShowing());
        EXPECT_TRUE(sim().overlays().empty());
    }
}

TEST_F(AdWrappers, AMediumBannerSitsInItsCornerInItsSize) {
    struct Case {
        MediumBannerAdPosition requested;
        float x;
    };
    // Both cases are shown with BOTTOM_RIGHT, so the first one proves that the corner comes from
    // the request: x stays 0 and does not become 420. The numbers follow from a 720 x 1280 screen
    // and a 300 x 250 banner: 720 - 300 = 420 and 1280 - 250 = 1030.
    for (Case c : {Case{MediumBannerAdPosition::BOTTOM_LEFT, 0.0f},
                   Case{MediumBannerAdPosition::BOTTOM_RIGHT, 420.0f}}) {
        auto medium = wrapper<MediumBannerObject>("medium");
        medium->RequestMediumBanner(c.requested);
        ASSERT_TRUE(sim().completeLoad("medium"));
        EXPECT_TRUE(medium->IsMediumBannerLoaded());
        medium->ShowMediumBanner(MediumBannerAdPosition::BOTTOM_RIGHT);
        EXPECT_TRUE(medium->IsMediumBannerShowing());
        auto overlays = sim().overlays();
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0].x, c.x);
        EXPECT_EQ(overlays[0].y, 1030.0f);
        EXPECT_EQ(overlays[0].width, 300.0f);
        EXPECT_EQ(overlays[0].height, 250.0f);
        medium->HideMediumBanner();
    }
}

TEST_F(AdWrappers, ABannerClosedNotificationLeavesItNeitherLoadedNorShownThoughStillOnScreen) {
    for (AdThread thread : {AdThread::Main, AdThread::Worker}) {
        SCOPED_TRACE(threadName(thread));
        sim().setNotificationThread(thread);
        // Empties the log, so that the exact comparison at the end of the pass sees only this
        // pass's messages and not those of the pass before.
        takeLog();
        auto banner = wrapper<BannerObject>("banner");
        banner->RequestBanner(BannerAdPosition::TOP);
        ASSERT_TRUE(sim().completeLoad("banner"));
        // With the worker thread the loaded notification may still be under way when
        // completeLoad() returns; it has to arrive before the test goes on, or the state and the
        // order of the messages would depend on timing.
        settle();
        banner->Show(BannerAdPosition::TOP);
        ASSERT_TRUE(sim().tapBanner("banner"));
        ASSERT_TRUE(sim().close("banner"));
        settle();
        EXPECT_FALSE(banner->IsLoaded());
        EXPECT_FALSE(banner->IsShowing());
        EXPECT_EQ(sim().overlays().size(), 1u);  // neither hidden nor destroyed
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"HandleAdLoaded event received",
                                                       "HandleAdOpened event received",
                                                       "HandleAdClosed event received"}));
    }
}

TEST_F(AdWrappers, AFailedBannerIsNeverRequestedAgain) {
    auto banner = wrapper<BannerObject>("banner");
    banner->RequestBanner(BannerAdPosition::TOP);
    ASSERT_TRUE(sim().failLoad("banner"));
    EXPECT_EQ(takeLog(), std::vector<std::string>{
                             "HandleFailedToReceiveAd event received with message: code 3: no "
                             "fill for ad unit banner"});
    // Nothing may come for 30 s, three times the delay after which an interstitial or a rewarded
    // video asks again.
    EXPECT_LT(untilPending("banner", 30.0), 0.0);
    EXPECT_FALSE(banner->IsLoaded());
}

// Fails the unit's pending load until the wrapper stops asking; returns how many retries came,
// each of which must come 10 s after its failure.
int retriesUntilSilence(AdsFixture& f, AdSimulator& sim, const std::string& unit) {
    int retries = 0;
    // The limit of ten failures keeps the loop finite if a wrapper never gives up. The function
    // then returns 10, which matches neither of the counts the tests expect.
    for (int failure = 1; failure <= 10; ++failure) {
        // EXPECT and not ASSERT, because the fatal assertions of GoogleTest can only be used in
        // functions that return void.
        EXPECT_TRUE(sim.failLoad(unit));
        // Lets the failure notification finish before any frame runs, so that the wait measured
        // next starts at the failure.
        sim.waitIdle();
        double waited = f.untilPending(unit, 30.0);
        // A negative wait means that the last failure brought no retry, so the result is one less
        // than the number of failures: six answered failures and a silent seventh give 6.
        if (waited < 0.0) {
            return retries;
        }
        // A notification from the worker reaches the main thread at the next frame.
        EXPECT_NEAR(waited, 10.0, 2.5 / 60.0) << "retry " << retries + 1;
        ++retries;
    }
    return retries;
}

using AdRetries = AdsFixture;

// Failures one to six each bring a new request after 10 s and the seventh brings none, hence seven
// messages but six retries. The second pass makes a new wrapper, whose count starts from zero
// again.
TEST_F(AdRetries, SevenInterstitialFailuresGiveSixRetriesTenSecondsApartThenSilence) {
    for (AdThread thread : {AdThread::Main, AdThread::Worker}) {
        SCOPED_TRACE(threadName(thread));
        sim().setNotificationThread(thread);
        takeLog();
        auto interstitial = wrapper<InterstitialObject>("interstitial");
        interstitial->RequestInterstitial();
        EXPECT_EQ(retriesUntilSilence(*this, sim(), "interstitial"), 6);
        EXPECT_EQ(countLogged("HandleFailedToReceiveAd event received with message: code 3: no "
                              "fill for ad unit interstitial"),
                  7);
        EXPECT_NE(interstitial->ad(), nullptr);  // it keeps its failed ad
        EXPECT_FALSE(interstitial->IsLoaded());
    }
}

// Three failures bring the count to 3 and a successful load sets it back to 0. The six retries at
// the end prove the reset: had the count stayed at 3, only three would have been left.
TEST_F(AdRetries, ALoadBetweenFailuresRestartsTheCount) {
    auto interstitial = wrapper<InterstitialObject>("interstitial");
    interstitial->RequestInterstitial();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(sim().failLoad("interstitial"));
        ASSERT_GT(untilPending("interstitial", 11.0), 0.0);
    }
    EXPECT_EQ(interstitial->retryCount(), 3);
    ASSERT_TRUE(sim().completeLoad("interstitial"));
    EXPECT_EQ(interstitial->retryCount(), 0);
    EXPECT_TRUE(interstitial->IsLoaded());
    interstitial->RequestInterstitial();  // a fresh ad for the same unit, as after a close
    EXPECT_EQ(retriesUntilSilence(*this, sim(), "interstitial"), 6);
}

// The failed show uses up the first retry of the same allowance that failed loads draw on. After
// it five more retries follow, six in all, as for an interstitial that only fails to load.
TEST_F(AdRetries, ARewardedVideoRetriesFailedLoadsAndFailedShowsWithOneCount) {
    auto video = wrapper<RewardedVideoObject>("video");
    auto interstitial = wrapper<InterstitialObject>("interstitial");
    interstitial->RequestInterstitial();
    video->RequestRewardBasedVideo();
    ASSERT_TRUE(sim().completeLoad("interstitial"));
    ASSERT_TRUE(sim().completeLoad("video"));
    // The interstitial is here only to occupy the screen. The video must be loaded by then, since
    // a show of an unloaded video is ignored and would not count as a failed show.
    interstitial->Show();
    video->Show([] {});  // another ad is up: the video fails to show
    EXPECT_TRUE(
        logged("HandleRewardedAdFailedToShow event received with message: code 5: "
               "another ad is showing; ad unit video"));
    EXPECT_NEAR(untilPending("video", 11.0), 10.0, 1.5 / 60.0);
    EXPECT_EQ(video->retryCount(), 1);
    EXPECT_EQ(retriesUntilSilence(*this, sim(), "video"), 5);  // the count went on from 1
    // Six failed loads: five that were answered with a retry and the last one that was not. The
    // failed show has a message of its own and is not among them.
    EXPECT_EQ(countLogged("HandleRewardedAdFailedToLoad event received with message: code 3: no "
                          "fill for ad unit video"),
              6);
}

TEST_F(AdWrappers, ClosingAnInterstitialOrARewardedVideoRequestsAgainAtOnce) {
    for (AdThread thread : {AdThread::Main, AdThread::Worker}) {
        SCOPED_TRACE(threadName(thread));
        sim().setNotificationThread(thread);
        takeLog();
        auto interstitial = wrapper<InterstitialObject>("interstitial");
        interstitial->RequestInterstitial();
        ASSERT_TRUE(sim().completeLoad("interstitial"));
        settle();
        // Kept only to compare addresses after the close, never to be followed, because the
        // wrapper has replaced this ad by then.
        const InterstitialAd* shown = interstitial->ad();
        interstitial->Show();
        ASSERT_TRUE(sim().close("interstitial"));
        settle();
        if (thread == AdThread::Worker) {
            frames(1);  // the request reaches the main thread at the next frame
        }
        // Exactly one load is pending, so the close asked once, and without the 10 s delay of a
        // retry.
        EXPECT_EQ(sim().pendingLoads("interstitial"), 1u);
        EXPECT_NE(interstitial->ad(), shown);
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"HandleAdLoaded event received",
                                                       "HandleAdOpened event received",
                                                       "HandleAdClosed event received"}));

        auto video = wrapper<RewardedVideoObject>("video");
        video->RequestRewardBasedVideo();
        ASSERT_TRUE(sim().completeLoad("video"));
        settle();
        video->Show([] {});
        ASSERT_TRUE(sim().close("video"));
        settle();
        if (thread == AdThread::Worker) {
            frames(1);
        }
        EXPECT_EQ(sim().pendingLoads("video"), 1u);
        // The video was shown, yet unlike the interstitial it writes no message for opening; the
        // list must match exactly.
        EXPECT_EQ(takeLog(), (std::vector<std::string>{"HandleRewardedAdLoaded event received",
                                                       "HandleRewardedAdClosed event received"}));
        // The closes left a fresh load pending for both units. They are failed here, and the
        // settle() below lets those notifications land before the next pass switches the thread
        // and empties the log.
        while (sim().failLoad()) {
        }
        settle();
    }
}

TEST_F(AdWrappers, ARewardedVideoRunsOnlyTheActionOfAShowThatShowed) {
    // The worker thread is what makes the thread check below meaningful: with notifications on the
    // main thread, an action run inside the notification would be on the main thread as well.
    sim().setNotificationThread(AdThread::Worker);
    auto video = wrapper<RewardedVideoObject>("video");
    video->RequestRewardBasedVideo();
    std::atomic<int> shown{0};
    std::atomic<int> refused{0};
    // Starts with the opposite of the expected value, so the check for false can only pass if the
    // action really ran and wrote it. The counters are atomic because the action changes them on
    // the network's thread while the test reads them here.
    std::atomic<bool> onMain{true};
    const auto mainThread = std::this_thread::get_id();

    video->Show([&] { ++refused; });  // not loaded: neither run nor stored
    EXPECT_FALSE(video->hasReceivedAction());
    // With no video on the screen there is nothing to reward, and the simulator says so by
    // returning false.
    EXPECT_FALSE(sim().reward("video"));

    ASSERT_TRUE(sim().completeLoad("video"));
    settle();
    video->Show([&] {
        onMain = std::this_thread::get_id() == mainThread;
        ++shown;
    });
    video->Show([&] { ++refused; });  // already shown: not loaded any more
    ASSERT_TRUE(sim().reward("video"));
    settle();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(onMain);                // inside the notification, on the network's thread
    ASSERT_TRUE(sim().reward("video"));  // the stored action is not cleared
    settle();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(countLogged("HandleRewardedAdRewarded event received for 10 coins"), 2);
}

// The reward is handed over to the next frame in both modes. Even when the notification already
// arrives on the main thread the action waits, so both passes expect 0 runs before the frame and 1
// after it.
TEST_F(AdWrappers, TheRewardedInterstitialRewardRunsOnTheMainThreadAtTheNextFrame) {
    for (AdThread thread : {AdThread::Main, AdThread::Worker}) {
        SCOPED_TRACE(threadName(thread));
        sim().setNotificationThread(thread);
        takeLog();
        auto ri = wrapper<RewardedInterstitialObject>("ri");
        ri->RequestAndLoadRewardedInterstitialAd();
        EXPECT_FALSE(ri->IsLoaded());
        ASSERT_TRUE(sim().completeLoad("ri"));
        settle();
        ASSERT_TRUE(ri->IsLoaded());

        std::atomic<int> runs{0};
        // Starts false, the opposite of what is expected, so the reward itself has to set it.
        std::atomic<bool> onMain{false};
        const auto mainThread = std::this_thread::get_id();
        ri->Show([&] {
            onMain = std::this_thread::get_id() == mainThread;
            ++runs;
        });
        ASSERT_TRUE(sim().reward("ri"));
        settle();
        EXPECT_EQ(runs, 0);  // never inside the notification
        frames(1);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(onMain);

        ASSERT_TRUE(sim().close("ri"));
        settle();
        EXPECT_FALSE(ri->IsLoaded());  // empty for good
        // Twice the 10 s retry delay passes without a request: closing this ad does not load
        // another, as it does for the interstitial and the rewarded video.
        EXPECT_LT(untilPending("ri", 20.0), 0.0);
        EXPECT_TRUE(takeLog().empty());  // it writes no message
    }
}

TEST_F(AdWrappers, ARewardedInterstitialWhoseLoadFailedStaysEmpty) {
    auto ri = wrapper<RewardedInterstitialObject>("ri");
    ri->RequestAndLoadRewardedInterstitialAd();
    ASSERT_TRUE(sim().failLoad("ri"));
    EXPECT_FALSE(ri->IsLoaded());
    int runs = 0;
    ri->Show([&] { ++runs; });
    // A reward would run at the next frame, so one frame has to pass before a count of 0 proves
    // that Show() on an empty wrapper dropped the action.
    frames(1);
    EXPECT_EQ(runs, 0);
    EXPECT_LT(untilPending("ri", 20.0), 0.0);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(AdWrappers, RewardAmountsAreWrittenWithoutTrailingZeros) {
    EXPECT_EQ(rewardAmountText(10.0), "10");
    EXPECT_EQ(rewardAmountText(2.5), "2.5");
    EXPECT_EQ(rewardAmountText(0.125), "0.125");
    EXPECT_EQ(rewardAmountText(0.0), "0");
}

}  // namespace
}  // namespace gf::test
