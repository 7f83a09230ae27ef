// Notifications from the network's worker thread while the main thread keeps playing: the
// facade and every wrapper kind under load, for the thread sanitizer build to watch. The checks
// are what must hold whatever the interleaving.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdsFixture.h"

namespace gf::test {
namespace {

using AdThreads = AdsFixture;

// The simulated network and the main thread act in cycles of 6 and 5 steps. These share no factor,
// so the 30 pairings come round every 30 steps, over 13 times in 400. Results of the network calls
// are ignored, because whether a load or an ad is there to act on depends on the interleaving.
TEST_F(AdThreads, WorkerNotificationsWhileTheMainThreadShowsHidesAndTests) {
    sim().setNotificationThread(AdThread::Worker);
    facade([](AdManager& m) {
        m.enableSmartBanner = true;
        m.enableMediumBanner = true;
        m.enableInterstitial = true;
        m.enableRewardedVideo = true;
        m.enableRewardedInterstitial = true;
        *m.Android_arrayOfBannerID = {"b0", "b1"};
        *m.Android_arrayOfMediumBannerID = {"m0"};
        *m.Android_arrayOfInterstitialID = {"i0", "i1"};
        *m.Android_arrayOfRewardedVideoID = {"v0", "v1"};
        *m.Android_arrayOfRewardedInterstitialID = {"r0"};
    });
    const auto mainThread = std::this_thread::get_id();
    // Atomic because a rewarded video's action may run on the worker thread, while the loop goes
    // on in the main thread.
    std::atomic<int> videoRewards{0};
    std::atomic<int> interstitialRewards{0};
    // Counts rewarded interstitial actions that ran off the main thread. That kind must hand its
    // action over to the main thread, so this has to stay 0 however the threads interleave.
    std::atomic<int> offMainInterstitialRewards{0};
    auto interstitialReward = [&] {
        ++interstitialRewards;
        if (std::this_thread::get_id() != mainThread) {
            ++offMainInterstitialRewards;
        }
    };

    for (int i = 0; i < 400; ++i) {
        // The network acts without waiting for its notifications to be handled...
        switch (i % 6) {
            case 0:
            case 3:
                sim().completeLoad();
                break;
            case 1:
                // The two failures alternate: this case is reached at i = 1, 7, 13, 19, where i %
                // 4 is 1, 3, 1, 3.
                sim().failLoad("", i % 4 == 1 ? AdFailure::NoFill : AdFailure::NetworkError);
                break;
            case 2:
                sim().reward();
                break;
            case 4:
                sim().close();
                break;
            case 5:
                sim().tapBanner();
                break;
        }
        // ...while the main thread plays on.
        switch (i % 5) {
            case 0:
                AdManager::ShowBanner(BannerAdPosition::TOP);
                AdManager::ShowMediumBanner();
                break;
            case 1:
                AdManager::ShowInterstitial();
                break;
            case 2:
                AdManager::ShowRewardBasedVideo([&] { ++videoRewards; });
                break;
            case 3:
                AdManager::ShowRewardedInterstitial(interstitialReward);
                break;
            case 4:
                AdManager::CheckRewardedAds([&] { ++videoRewards; });
                AdManager::HideBanner();
                break;
        }
        (void)AdManager::isInterstitialAvailable();
        (void)AdManager::isRewardedVideoAvailable();
        (void)AdManager::isRewardedInterstitialAvailable();
        (void)sim().overlays();
        (void)sim().blocksInput();
        // Long steps move the delayed start and other timed work along quickly: 400 * 0.5 = 200
        // seconds of game time.
        host().step(0.5f);
    }
    // Lets the worker finish first, then runs frames for work it handed to the main thread. The
    // other order could leave late actions uncounted.
    settle();
    frames(2);

    EXPECT_EQ(offMainInterstitialRewards, 0);
    // Start-up makes two wrappers, one per identifier, so more than 2 means that at least one
    // interstitial show succeeded.
    EXPECT_GT(AdManager::arrayOfInititials.size(), 2u);
    EXPECT_GT(AdManager::arrayOfRewardedVideo.size(), 0u);
    for (const auto& banner : AdManager::arrayOfBanners) {
        EXPECT_TRUE(banner->unitId() == "b0" || banner->unitId() == "b1");
    }
    EXPECT_TRUE(logged("Initialization Complete "));
}

TEST_F(AdThreads, ATeardownWhileTheWorkerDeliversIsSafe) {
    sim().setNotificationThread(AdThread::Worker);
    facade([](AdManager& m) {
        m.enableInterstitial = true;
        m.enableSmartBanner = true;
        *m.Android_arrayOfInterstitialID = {"i0", "i1", "i2", "i3"};
        *m.Android_arrayOfBannerID = {"b0", "b1", "b2"};
    });
    frames(1);
    settle();
    frames(1);
    // Leaves notifications queued for the worker; the fixture's host then ends the run.
    for (int i = 0; i < 7; ++i) {
        // Seven calls match the 4 interstitial and 3 banner loads waiting after start-up. There is
        // no settle() afterwards, so that the run can end while the worker still has notifications
        // to deliver.
        sim().failLoad();
    }
    EXPECT_GE(AdManager::arrayOfInititials.size(), 4u);
}

}  // namespace
}  // namespace gf::test
