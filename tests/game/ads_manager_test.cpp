// The advertising facade against the simulated network in manual mode: start-up in its two
// paths, the class-wide show, hide and availability operations, wrapper growth, the stored
// "RemoveAds" flag, test mode, later facades, the run's reset, and DemoCalling.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "AdsFixture.h"
#include "ads/DemoCalling.h"
#include "host/builtins/Builtins.h"
#include "host/prefs/PreferenceStore.h"

namespace gf::test {
namespace {

using AdManagerFacade = AdsFixture;

// Fills the facade's arrays in place, as a scene file does.
void setIds(AdManager::IdArray& array, std::vector<std::string> list) {
    *array = std::move(list);
}

// The wrappers come in two steps: banners, medium banners and interstitials after initialisation,
// both rewarded kinds once waitForRewardedAds has run out. The log is drained between the steps,
// so each expected list holds the lines of one step only.
TEST_F(AdManagerFacade, StartsTheSdkOnItsFirstFrameThenTheRewardedKindsAfterTheDelay) {
    // Completions now come from another thread, so settle() has to run before anything they cause
    // is checked; otherwise the checks would race the worker.
    sim().setNotificationThread(AdThread::Worker);
    facade([](AdManager& m) {
        // The delay must outlast the two frames below, or the rewarded lists would no longer be
        // empty at their first check.
        m.waitForRewardedAds = 1.0f;
        m.enableSmartBanner = true;
        m.enableMediumBanner = true;
        m.enableInterstitial = true;
        m.enableRewardedVideo = true;
        m.enableRewardedInterstitial = true;
        setIds(m.Android_arrayOfBannerID, {"banner"});
        setIds(m.Android_arrayOfMediumBannerID, {"medium"});
        setIds(m.Android_arrayOfInterstitialID, {"interstitial"});
        setIds(m.Android_arrayOfRewardedVideoID, {"video"});
        setIds(m.Android_arrayOfRewardedInterstitialID, {"ri"});
    });
    EXPECT_EQ(AdManager::instance.get(), host().find("AdManager")->getComponent<AdManager>());
    EXPECT_TRUE(host().find("AdManager")->survivesSceneLoad());
    EXPECT_TRUE(AdManager::arrayOfBanners.empty());

    frames(1);  // first frame: the initialisation starts, its completion comes on the worker
    settle();
    frames(1);  // ...and the post-initialisation step runs on the main thread
    // The lists are compared whole, so order, count and even the trailing space in the last line
    // matter. The completion line comes after the requests, and no rewarded line may appear yet.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{
                             "Setting Up Banner Ad at 0", "Setting Up Medium Banner Ad at 0",
                             "Requesting Interstitial Ad of index 0", "Initialization Complete "}));
    EXPECT_EQ(AdManager::arrayOfBanners.size(), 1u);
    EXPECT_EQ(AdManager::arrayOfMediumBanners.size(), 1u);
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 1u);
    EXPECT_TRUE(AdManager::arrayOfRewardedVideo.empty());
    // Only the banner is loaded. The medium banner and the interstitial stay pending, so the
    // single overlay found after the delay can only be this banner.
    ASSERT_TRUE(sim().completeLoad("banner"));
    settle();

    seconds(1.0);
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 1u);
    EXPECT_EQ(AdManager::arrayOfRewardedInterstitial.size(), 1u);
    auto log = takeLog();
    // Two rewarded wrappers were made but only one request line appears: requesting a rewarded
    // interstitial logs nothing, so its list size is the evidence for it.
    EXPECT_EQ(log, (std::vector<std::string>{"HandleAdLoaded event received",
                                             "Requesting Rewarded Ad of index 0",
                                             "Showing Banner Ad at 0"}));
    auto overlays = sim().overlays();
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].kind, AdOverlay::Kind::Banner);
    // The overlay's y is its upper edge, counted down a screen 1280 high. A banner 90 high would
    // sit at 1280 - 90 = 1190.
    EXPECT_EQ(overlays[0].y, 1280.0f - overlays[0].height);  // TOP sits at the bottom edge
}

// The delay is left at its default here, and a single frame is enough to reach the delayed step.
// The banner's wrapper exists by then, but its load was never completed, so there is nothing to
// show.
TEST_F(AdManagerFacade, WithoutALoadedBannerTheDelayedStartSaysSo) {
    facade([](AdManager& m) {
        m.enableSmartBanner = true;
        setIds(m.Android_arrayOfBannerID, {"banner"});
    });
    frames(1);
    EXPECT_TRUE(logged("Not A single Banner Ad Loaded Yet!"));
    EXPECT_FALSE(AdManager::arrayOfBanners[0]->IsShowing());
}

TEST_F(AdManagerFacade, ShowBannerHidesTheShownOneAndShowsTheOldestLoaded) {
    facade([](AdManager& m) {
        m.enableSmartBanner = true;
        // The delayed start shows a banner by itself. A delay of 100 seconds keeps it out of the
        // test, so the logged shows come from the calls below alone.
        m.waitForRewardedAds = 100.0f;
        setIds(m.Android_arrayOfBannerID, {"b0", "b1"});
    });
    frames(1);
    // One pending load for each identifier, two in all; both banners must be loaded to prove that
    // the choice between them goes by age.
    ASSERT_EQ(completeAll(), 2);
    takeLog();
    AdManager::ShowBanner(BannerAdPosition::TOP);
    AdManager::ShowBanner(BannerAdPosition::BOTTOM);  // the argument changes nothing
    // Two calls give three lines: the second call hides banner 0 first, then searches from index 0
    // again and finds the same banner. Banner 1 is loaded too but is not reached.
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"Showing Banner Ad at 0", "Hiding Banner Ad at 0",
                                        "Showing Banner Ad at 0"}));
    EXPECT_FALSE(AdManager::arrayOfBanners[1]->IsShowing());
    ASSERT_EQ(sim().overlays().size(), 1u);
    EXPECT_EQ(sim().overlays()[0].unit, "b0");
    EXPECT_EQ(sim().overlays()[0].y, 1190.0f);

    // The user opens banner 0 and comes back: it counts as neither loaded nor shown, so the
    // facade's hide finds nothing to hide and the view stays up.
    ASSERT_TRUE(sim().tapBanner("b0"));
    ASSERT_TRUE(sim().close("b0"));
    takeLog();
    AdManager::HideBanner();
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(sim().overlays().size(), 1u);
    // The search now passes over banner 0 and takes index 1. No hiding line comes before it,
    // because banner 0 does not count as shown.
    AdManager::ShowBanner(BannerAdPosition::TOP);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Showing Banner Ad at 1"});
}

// A hold (the save notice at the bottom edge) keeps every banner off the screen; at its end the
// banner comes back only if the game's last word was to show one.
TEST_F(AdManagerFacade, AHeldBannerStaysOffAndComesBackOnlyIfTheGameStillWantsIt) {
    facade([](AdManager& m) {
        m.enableSmartBanner = true;
        // Keeps the delayed start from showing the banner by itself, which would disturb the
        // overlay counts.
        m.waitForRewardedAds = 100.0f;
        setIds(m.Android_arrayOfBannerID, {"b0"});
    });
    frames(1);
    ASSERT_EQ(completeAll(), 1);
    // Asks the simulator afresh at each use, so the counts follow what is on the screen and not
    // what the wrappers or the log claim.
    auto bannersShown = [&] { return sim().overlays().size(); };
    AdManager::ShowBanner(BannerAdPosition::TOP);
    ASSERT_EQ(bannersShown(), 1u);

    AdManager::HoldBanner(true);
    EXPECT_EQ(bannersShown(), 0u) << "the shown banner stayed over the notice";
    AdManager::ShowBanner(BannerAdPosition::TOP);  // a scene loaded meanwhile asks again
    EXPECT_EQ(bannersShown(), 0u) << "a banner came up while held";
    AdManager::HoldBanner(false);
    EXPECT_EQ(bannersShown(), 1u) << "the banner did not come back";

    AdManager::HoldBanner(true);
    // Nothing is on the screen to hide at this point, yet the call still counts: the end of the
    // hold goes by the last request, not by what was visible when the hold began.
    AdManager::HideBanner();  // the game no longer wants one
    AdManager::HoldBanner(false);
    EXPECT_EQ(bannersShown(), 0u) << "a banner the game hid came back";
}

TEST_F(AdManagerFacade, MediumBannersShowAndHideTheSameWay) {
    facade([](AdManager& m) {
        m.enableMediumBanner = true;
        setIds(m.Android_arrayOfMediumBannerID, {"m0"});
    });
    frames(1);
    takeLog();
    // The wrapper for m0 already exists, but its load is still pending, and a show picks loaded
    // wrappers only.
    AdManager::ShowMediumBanner();
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Not A single Medium Banner Ad Loaded Yet!"});
    ASSERT_EQ(completeAll(), 1);
    takeLog();
    AdManager::ShowMediumBanner(MediumBannerAdPosition::BOTTOM_RIGHT);
    AdManager::HideMediumBanner();
    // The second hide finds no shown banner and stays silent, which is why the list below has one
    // hiding line and not two.
    AdManager::HideMediumBanner();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Showing Medium Banner Ad at 0",
                                                   "Hiding Medium Banner Ad at 0"}));
}

TEST_F(AdManagerFacade, EverySuccessfulInterstitialShowAppendsAFreshSetOfWrappers) {
    facade([](AdManager& m) {
        m.enableInterstitial = true;
        setIds(m.Android_arrayOfInterstitialID, {"i0", "i1", "i2"});
    });
    frames(1);
    ASSERT_EQ(AdManager::arrayOfInititials.size(), 3u);
    const int shows = 2;
    for (int k = 0; k < shows; ++k) {
        // Finishes the loads still pending, so on the second pass the three wrappers appended by
        // the first show are candidates as well.
        completeAll();
        EXPECT_TRUE(AdManager::isInterstitialAvailable());
        AdManager::ShowInterstitial();
        ASSERT_TRUE(sim().close());
        frames(1);
    }
    // Each show adds one wrapper per identifier: 3 at the start, 6 after the first show, 9 after
    // the second.
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 3u * (shows + 1));
    // Both shows pick index 0. After its first show and close, wrapper 0 counts as loaded again on
    // the second pass and goes before the newer ones.
    EXPECT_EQ(countLogged("Showing interstial Ad of 0"), 2);
    EXPECT_EQ(countLogged(" Loaded Status of interstial Ad at 0 is True"), 2);
    // Index 3 opens the second set of three and index 8 closes the third, so every set repeats the
    // identifiers in their own order.
    EXPECT_EQ(AdManager::arrayOfInititials[3]->unitId(), "i0");
    EXPECT_EQ(AdManager::arrayOfInititials[8]->unitId(), "i2");
}

// The kinds are all switched on but have no identifiers, so start-up builds no wrappers and the
// shows search empty lists.
TEST_F(AdManagerFacade, EmptyIdentifierArraysGiveEmptyListsAndEveryShowSaysNoneIsLoaded) {
    facade([](AdManager& m) {
        m.enableSmartBanner = true;
        m.enableMediumBanner = true;
        m.enableInterstitial = true;
        m.enableRewardedVideo = true;
        m.enableRewardedInterstitial = true;
        m.waitForRewardedAds = 100.0f;
    });
    frames(1);
    takeLog();
    int runs = 0;
    AdManager::ShowBanner(BannerAdPosition::TOP);
    AdManager::ShowMediumBanner();
    AdManager::ShowInterstitial();
    AdManager::ShowRewardBasedVideo([&] { ++runs; });
    AdManager::ShowRewardedInterstitial([&] { ++runs; });
    AdManager::HideBanner();
    AdManager::HideMediumBanner();
    // Seven calls, five lines: the two hides log nothing. The last line comes from
    // ShowRewardedInterstitial, which uses the same text as ShowInterstitial.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Not A single Banner Ad Loaded Yet!",
                                                   "Not A single Medium Banner Ad Loaded Yet!",
                                                   "Not A single Interstitial Ad Loaded Yet!",
                                                   "Not A single rewarded video Ad Loaded Yet!",
                                                   "Not A single Interstitial Ad Loaded Yet!"}));
    EXPECT_FALSE(AdManager::isInterstitialAvailable());
    // With no ad shown there is no reward, and the actions are not run in its place.
    EXPECT_EQ(runs, 0);
}

TEST_F(AdManagerFacade, RewardedShowsPickTheOldestLoadedAndHandTheActionOn) {
    facade([](AdManager& m) {
        m.enableRewardedVideo = true;
        m.enableRewardedInterstitial = true;
        setIds(m.Android_arrayOfRewardedVideoID, {"v0", "v1"});
        setIds(m.Android_arrayOfRewardedInterstitialID, {"r0"});
    });
    frames(1);
    ASSERT_EQ(AdManager::arrayOfRewardedVideo.size(), 2u);
    // Loading only the second identifier proves that the search skips wrappers that are not loaded
    // instead of taking the first one.
    ASSERT_TRUE(sim().completeLoad("v1"));
    takeLog();
    EXPECT_TRUE(AdManager::isRewardedVideoAvailable());
    EXPECT_EQ(takeLog(), std::vector<std::string>{" Loaded Status of Rewarded Ad at 1 is True"});

    int videoRewards = 0;
    AdManager::ShowRewardBasedVideo([&] { ++videoRewards; });
    // A successful rewarded show also appends a fresh set: two identifiers, so 2 becomes 4.
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 4u);
    EXPECT_TRUE(logged("Showing Rewarded Ad of 1"));
    ASSERT_TRUE(sim().reward("v1"));
    // The video's action has run by the time reward() returns. For the rewarded interstitial
    // below, a frame is run before its action is checked.
    EXPECT_EQ(videoRewards, 1);
    ASSERT_TRUE(sim().close("v1"));

    EXPECT_FALSE(AdManager::isRewardedInterstitialAvailable());
    ASSERT_TRUE(sim().completeLoad("r0"));
    EXPECT_TRUE(AdManager::isRewardedInterstitialAvailable());
    int riRewards = 0;
    takeLog();
    AdManager::ShowRewardedInterstitial([&] { ++riRewards; });
    // A rewarded interstitial is shown without a log line, so the growth of its list from 1 to 2
    // has to prove that the show went through.
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(AdManager::arrayOfRewardedInterstitial.size(), 2u);
    ASSERT_TRUE(sim().reward("r0"));
    frames(1);
    EXPECT_EQ(riRewards, 1);
}

TEST_F(AdManagerFacade, CheckRewardedAdsWithNothingLoadedRequestsBothKindsAgainAndDropsTheAction) {
    facade([](AdManager& m) {
        m.enableRewardedVideo = true;
        m.enableRewardedInterstitial = true;
        setIds(m.Android_arrayOfRewardedVideoID, {"v0"});
        setIds(m.Android_arrayOfRewardedInterstitialID, {"r0"});
    });
    frames(1);
    takeLog();
    int runs = 0;
    AdManager::CheckRewardedAds([&] { ++runs; });
    // Both lists grow from 1 to 2, but only the rewarded video request writes a line.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Requesting Rewarded Ad of index 0"});
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 2u);
    EXPECT_EQ(AdManager::arrayOfRewardedInterstitial.size(), 2u);
    completeAll();
    frames(1);
    // The action was not kept for later: even with the requested ads loaded and a frame run, it
    // stays uncalled.
    EXPECT_EQ(runs, 0);

    AdManager::CheckRewardedAds([&] { ++runs; });  // now the video is there
    ASSERT_TRUE(sim().reward());
    // The count is 1 and not 2, so only the second call's action ran and the dropped one did not
    // come back with it.
    EXPECT_EQ(runs, 1);
}

TEST_F(AdManagerFacade, RemovedAdsSilenceEveryShowHideAndTestButTheRewardedStartStillRuns) {
    // The flag is stored before the facade exists, because start-up itself reads it.
    host().prefs().setInt("RemoveAds", 1);
    facade([](AdManager& m) {
        m.waitForRewardedAds = 0.5f;
        m.enableSmartBanner = true;
        m.enableMediumBanner = true;
        m.enableInterstitial = true;
        m.enableRewardedVideo = true;
        m.enableRewardedInterstitial = true;
        setIds(m.Android_arrayOfBannerID, {"banner"});
        setIds(m.Android_arrayOfMediumBannerID, {"medium"});
        setIds(m.Android_arrayOfInterstitialID, {"interstitial"});
        setIds(m.Android_arrayOfRewardedVideoID, {"video"});
        setIds(m.Android_arrayOfRewardedInterstitialID, {"ri"});
    });
    // Two frames and a settle would be enough for an initialisation to show up in the log, and
    // they stay within the half second before the rewarded start.
    frames(2);
    settle();
    EXPECT_TRUE(takeLog().empty());  // no initialisation
    EXPECT_TRUE(AdManager::arrayOfBanners.empty());
    EXPECT_TRUE(AdManager::arrayOfInititials.empty());

    seconds(0.5);
    // The exact list also shows that the delayed step does not try the banner: there is neither a
    // show line nor the line saying that none is loaded.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Requesting Rewarded Ad of index 0"});
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 1u);
    EXPECT_EQ(AdManager::arrayOfRewardedInterstitial.size(), 1u);
    // The rewarded ads are really loaded now, so the silence and the false answers below come from
    // the flag and not from missing loads.
    completeAll();
    takeLog();

    int runs = 0;
    AdManager::ShowBanner(BannerAdPosition::TOP);
    AdManager::ShowSmartBanner();
    AdManager::HideBanner();
    AdManager::ShowMediumBanner();
    AdManager::HideMediumBanner();
    AdManager::ShowInterstitial();
    AdManager::ShowRewardBasedVideo([&] { ++runs; });
    AdManager::ShowRewardedInterstitial([&] { ++runs; });
    EXPECT_FALSE(AdManager::isInterstitialAvailable());
    EXPECT_FALSE(AdManager::isRewardedVideoAvailable());
    EXPECT_FALSE(AdManager::isRewardedInterstitialAvailable());
    EXPECT_TRUE(takeLog().empty());
    EXPECT_TRUE(sim().overlays().empty());
    AdManager::CheckRewardedAds([&] { ++runs; });  // both tests fail: it requests again
    // The flag stops tests and shows but not requests, so the list grows from 1 to 2.
    EXPECT_EQ(AdManager::arrayOfRewardedVideo.size(), 2u);
    frames(1);
    EXPECT_EQ(runs, 0);
}

TEST_F(AdManagerFacade, TheStoredFlagIsReadAtEveryCallAndOnlyOneMeansRemoved) {
    AdManager& m = facade([](AdManager&) {});
    EXPECT_FALSE(AdManager::isAdsRemoved());  // absent counts as 0
    // The values 2 and -1 rule out a test for non-zero or for positive numbers: only a stored 1
    // counts.
    for (int value : {0, 2, -1}) {
        host().prefs().setInt("RemoveAds", value);
        EXPECT_FALSE(AdManager::isAdsRemoved()) << value;
    }
    m.RemoveAds();
    // The default of 0 matters: had nothing been stored, this would read 0 and fail.
    EXPECT_EQ(host().prefs().getInt("RemoveAds", 0), 1);
    EXPECT_TRUE(AdManager::isAdsRemoved());
    m.AllowAds();
    // The odd default tells a stored 0 from a missing key. AllowAds writes 0; had it deleted the
    // entry, this would read -5.
    EXPECT_EQ(host().prefs().getInt("RemoveAds", -5), 0);
    EXPECT_FALSE(AdManager::isAdsRemoved());
}

TEST_F(AdManagerFacade, TestModeUsesThePublishedTestIdentifiersButKeepsTheArrayLengths) {
    AdManager& m = facade([](AdManager& m) {
        m.enableTestAds = true;
        m.enableInterstitial = true;
        m.android_AppID = "ca-app-pub-1~2";
        setIds(m.Android_arrayOfInterstitialID, {"a", "b", "c"});
        setIds(m.Android_arrayOfBannerID, {"x"});
        setIds(m.Android_arrayOfMediumBannerID, {"y", "z"});
        setIds(m.Android_arrayOfRewardedVideoID, {"v"});
        setIds(m.Android_arrayOfRewardedInterstitialID, {"own-ri"});
    });
    const std::string interstitial = "ca-app-pub-3940256099942544/1033173712";
    const std::string banner = "ca-app-pub-3940256099942544/6300978111";
    // These checks come before any frame: the identifiers are swapped while the facade is set up,
    // so the wrappers built in the first frame already get the test ones.
    EXPECT_EQ(AdManager::appID, "ca-app-pub-3940256099942544~3347511713");
    EXPECT_EQ(*m.Android_arrayOfInterstitialID,
              (std::vector<std::string>{interstitial, interstitial, interstitial}));
    EXPECT_EQ(*m.Android_arrayOfBannerID, std::vector<std::string>{banner});
    EXPECT_EQ(*m.Android_arrayOfMediumBannerID, (std::vector<std::string>{banner, banner}));
    EXPECT_EQ(*m.Android_arrayOfRewardedVideoID,
              std::vector<std::string>{"ca-app-pub-3940256099942544/5224354917"});
    // The one kind that test mode leaves alone: its own identifier stays in use.
    EXPECT_EQ(*m.Android_arrayOfRewardedInterstitialID, std::vector<std::string>{"own-ri"});
    EXPECT_EQ(AdManager::arrayOfInterstitialID, m.Android_arrayOfInterstitialID);  // shared
    frames(1);
    ASSERT_EQ(AdManager::arrayOfInititials.size(), 3u);
    EXPECT_EQ(AdManager::arrayOfInititials[2]->unitId(), interstitial);
}

TEST_F(AdManagerFacade, ALaterFacadeIsDestroyedButRepointsTheIdentifierArrays) {
    facade([](AdManager& m) {
        m.enableInterstitial = true;
        setIds(m.Android_arrayOfInterstitialID, {"first"});
    });
    frames(1);
    ASSERT_EQ(AdManager::arrayOfInititials.size(), 1u);
    AdManager* first = AdManager::instance.get();
    takeLog();

    AdManager& second = facade(
        [](AdManager& m) {
            m.enableInterstitial = true;
            m.android_AppID = "second-app";
            setIds(m.Android_arrayOfInterstitialID, {"s0", "s1"});
        },
        "LaterAdManager");
    // This reference turns empty when the entity is destroyed, so it can still be tested
    // afterwards. The plain reference to the second facade must not be used after the frames
    // below.
    Ref<Entity> secondEntity(&second.entity());
    EXPECT_EQ(AdManager::instance.get(), first);
    frames(1);
    settle();
    frames(1);
    EXPECT_FALSE(secondEntity);  // gone at the end of its first frame
    EXPECT_EQ(AdManager::instance.get(), first);
    // The class-wide fields now hold the later facade's values although the first one is still the
    // instance, and they outlast the entity that set them.
    EXPECT_EQ(AdManager::appID, "second-app");
    EXPECT_EQ(*AdManager::arrayOfInterstitialID, (std::vector<std::string>{"s0", "s1"}));
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 1u);  // its first frame started nothing
    EXPECT_TRUE(takeLog().empty());

    // The next fresh set comes from the later facade's identifiers.
    completeAll();
    AdManager::ShowInterstitial();
    // One wrapper from the first facade plus one for each of the two new identifiers makes 3. The
    // old wrapper keeps index 0, so the new ones start at 1.
    ASSERT_EQ(AdManager::arrayOfInititials.size(), 3u);
    EXPECT_EQ(AdManager::arrayOfInititials[1]->unitId(), "s0");
    EXPECT_EQ(AdManager::arrayOfInititials[2]->unitId(), "s1");
}

TEST_F(AdManagerFacade, AFacadeLoadedFromASceneFileReadsItsSettings) {
    ASSERT_TRUE(loadSceneJson(std::string(R"({"entities": [{"id": 1, "name": "Ads", "components": [
        {"type": "AdManager", "enableInterstitial": true, "waitForRewardedAds": 2,
         "Android_arrayOfInterstitialID": ["u0", "u1"], "iOS_arrayOfBannerID": ["ios"]}]}]})"),
                              0));
    AdManager* m = AdManager::instance.get();
    // An assertion that ends the test, since the pointer is dereferenced just below.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(*AdManager::arrayOfInterstitialID, (std::vector<std::string>{"u0", "u1"}));
    EXPECT_EQ(m->waitForRewardedAds, 2.0f);
    frames(1);
    EXPECT_EQ(AdManager::arrayOfInititials.size(), 2u);
    // It survives the next scene load.
    ASSERT_TRUE(loadSceneJson(std::string(R"({"entities": []})"), 1));
    // The second scene is empty, so the facade can only have come through the load itself; the
    // same pointer shows that it was not built anew.
    EXPECT_EQ(AdManager::instance.get(), m);
}

TEST_F(AdManagerFacade, DemoCallingDrivesTheFacadeAndLogsTheReward) {
    facade([](AdManager& m) {
        m.enableSmartBanner = true;
        m.enableInterstitial = true;
        m.enableRewardedVideo = true;
        setIds(m.Android_arrayOfBannerID, {"banner"});
        setIds(m.Android_arrayOfInterstitialID, {"interstitial"});
        setIds(m.Android_arrayOfRewardedVideoID, {"video"});
    });
    frames(1);
    completeAll();
    Entity& panel = host().createEntity("AdTestPanel");
    auto& demo = panel.addComponent<DemoCalling>();
    takeLog();
    demo.ShowBanner();
    demo.HideBanner();
    demo.ShowInterstitial();
    ASSERT_TRUE(sim().close());
    frames(1);
    demo.ShowRewardBasedVideo();
    // Switched only now, so the reward alone arrives on the worker while the earlier steps keep
    // the default thread.
    sim().setNotificationThread(AdThread::Worker);
    ASSERT_TRUE(sim().reward("video"));
    // Waits for the worker's reward to be handled; without it the log could be taken before the
    // first completion line is written.
    settle();
    demo.CompletedMethod();
    auto log = takeLog();
    // The first two lines have fixed places because nothing else logs before them. The later ones
    // are searched for, since the requests for fresh wrappers may fall in between.
    EXPECT_EQ(log[0], "Showing Banner Ad at 0");
    EXPECT_EQ(log[1], "Hiding Banner Ad at 0");
    EXPECT_NE(std::find(log.begin(), log.end(), "Showing interstial Ad of 0"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Showing Rewarded Ad of 0"), log.end());
    // One line comes from the reward, through the action that DemoCalling handed over, and one
    // from the direct call to CompletedMethod.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Rewarded Complete."), 2);
}

TEST(AdManagerRun, ANewRunStartsWithEmptyClassWideFields) {
    {
        // This test builds its own host instead of using the fixture, because the end of the run
        // is what it examines: the closing brace destroys the host, and the class-wide fields are
        // read after that.
        HostConfig config = gameHostConfig();
        Host run(config);
        installBuiltinServices(run);
        registerAdsTypes(run.types());
        AdSimulator& sim = installAdSimulator(run, manualAds());
        Entity& e = run.createEntity("Ads");
        // The entity stays inactive while the component is added and filled in. Activating it
        // afterwards lets the facade start with its settings in place.
        e.setActive(false);
        auto& m = e.addComponent<AdManager>();
        m.enableInterstitial = true;
        m.android_AppID = "app";
        *m.Android_arrayOfInterstitialID = {"i0"};
        e.setActive(true);
        run.step(1.0f / 60.0f);
        // The fields must be filled before the run ends, or finding them empty afterwards would
        // prove nothing.
        ASSERT_EQ(AdManager::arrayOfInititials.size(), 1u);
        ASSERT_TRUE(sim.completeLoad());
        ASSERT_TRUE(AdManager::instance);
    }
    EXPECT_FALSE(AdManager::instance);
    EXPECT_TRUE(AdManager::arrayOfInititials.empty());
    // The reset leaves an empty array, not a null one, so the field can still be dereferenced
    // between runs.
    EXPECT_TRUE(AdManager::arrayOfInterstitialID->empty());
    EXPECT_TRUE(AdManager::appID.empty());
    EXPECT_FALSE(AdManager::isInterstitialAvailable());
    AdManager::ShowBanner(BannerAdPosition::TOP);  // no facade in any run: nothing happens
}

}  // namespace
}  // namespace gf::test
