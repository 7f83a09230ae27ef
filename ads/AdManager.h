// The game's one entry point to advertising. Designers put it in the menu scene with the ad
// network's identifiers and switches; on creation it fixes the identifier lists for the run and
// keeps its entity alive across scene loads, the first one becoming the facade. On its first frame
// it starts the ad SDK (unless ads are removed) and schedules the delayed start of the rewarded
// kinds. Everything the rest of the game calls is class-wide: show, hide and availability over
// lists of ad unit wrappers, one per identifier, picking the oldest that qualifies.
//
// Everything here runs on the main thread. The class-wide fields belong to the run of the host
// the first facade was created in; that host's teardown empties them, so a new run starts clean.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdCallbackGuard.h"
#include "ads/BannerAdPosition.h"
#include "ads/BannerObject.h"
#include "ads/InterstitialObject.h"
#include "ads/MediumBannerAdPosition.h"
#include "ads/MediumBannerObject.h"
#include "ads/RewardAction.h"
#include "ads/RewardedInterstitialObject.h"
#include "ads/RewardedVideoObject.h"
#include "host/adsdk/AdInitializationStatus.h"
#include "host/adsdk/AdUnitReport.h"
#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Host;

class AdManager : public Component {
  public:
    // An identifier array. The class-wide arrays share the settings' arrays rather than copy
    // them, and keep them alive when a later facade that they came from is destroyed.
    using IdArray = std::shared_ptr<std::vector<std::string>>;

    static void declare(TypeDecl<AdManager>& d);

    // Fields, in declared order (class-wide ones are static).
    static ClassSlot<AdManager> instance;
    float waitForRewardedAds = 0.0f;
    bool enableTestAds = false;
    bool useCompanionSdk = false;
    static bool hideTheSmartBanner;
    std::string secondNetworkGameID;
    bool enableSmartBanner = false;
    bool enableMediumBanner = false;
    bool enableInterstitial = false;
    bool enableRewardedInterstitial = false;
    bool enableRewardedVideo = false;
    std::string android_AppID;
    IdArray Android_arrayOfBannerID = std::make_shared<std::vector<std::string>>();
    IdArray Android_arrayOfInterstitialID = std::make_shared<std::vector<std::string>>();
    IdArray Android_arrayOfMediumBannerID = std::make_shared<std::vector<std::string>>();
    IdArray Android_arrayOfRewardedInterstitialID = std::make_shared<std::vector<std::string>>();
    IdArray Android_arrayOfRewardedVideoID = std::make_shared<std::vector<std::string>>();
    std::string iOS_AppID;
    std::vector<std::string> iOS_arrayOfBannerID;
    std::vector<std::string> iOS_arrayOfInterstitialID;
    std::vector<std::string> iOS_arrayOfRewardedVideoID;
    static std::string appID;
    static IdArray arrayOfBannerID;
    static IdArray arrayOfMediumBannerID;
    static IdArray arrayOfInterstitialID;
    static IdArray arrayOfRewardedVideoID;
    static IdArray arrayOfRewardedInterstitialID;
    static std::vector<std::unique_ptr<BannerObject>> arrayOfBanners;
    static std::vector<std::unique_ptr<MediumBannerObject>> arrayOfMediumBanners;
    static std::vector<std::unique_ptr<InterstitialObject>> arrayOfInititials;
    static std::vector<std::unique_ptr<RewardedVideoObject>> arrayOfRewardedVideo;
    static std::vector<std::unique_ptr<RewardedInterstitialObject>> arrayOfRewardedInterstitial;

    AdManager();
    ~AdManager() override;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Class-wide operations. Without a facade in the run they do nothing.
    static bool isAdsRemoved();
    static void ShowSmartBanner();
    static void ShowBanner(BannerAdPosition bannerAdPosition);
    static void HideBanner();
    // While held no banner is on the screen: the save notice needs the bottom edge the banner
    // takes. A banner the game asked for, before or meanwhile, comes back when the hold ends.
    static void HoldBanner(bool held);
    static void ShowMediumBanner();
    static void ShowMediumBanner(MediumBannerAdPosition mediumBannerAdPosition);
    static void HideMediumBanner();
    static bool isInterstitialAvailable();
    static void ShowInterstitial();
    // An interstitial is on the screen now (shown and not yet closed by the player).
    static bool isInterstitialShowing();
    static bool isRewardedVideoAvailable();
    static void ShowRewardBasedVideo(RewardAction rc);
    static bool isRewardedInterstitialAvailable();
    static void ShowRewardedInterstitial(RewardAction rc);
    static void CheckRewardedAds(RewardAction action);

    void RemoveAds();
    void AllowAds();

    // Every wrapper of every kind, list by list in list order (for the driver's dump).
    static std::vector<AdUnitReport> unitReports();

  private:
    void InitializeAds();
    void HandleInitCompleteAction(const AdInitializationStatus& initstatus);
    void afterInitialization();
    void WaitToInitializeRewardedAds();
    static void SetupBanners(BannerAdPosition bannerAdPosition);
    static void SetupMediumBanners(MediumBannerAdPosition mediumBannerAdPosition);
    static void hideShowingBanner();
    static void RequestInterstitialAds();
    static void RequestRewardBasedVideoAds();
    static void RequestRewardedInterstitialAds();

    // The class-wide fields now belong to `host`'s run; its teardown empties them.
    static void joinRun(Host& host);
    static void resetClassWide();
    static void log(const std::string& line);

    static Host* run_;
    static bool bannerHeld_;
    static bool bannerWanted_;  // the game's last word was ShowBanner, at bannerPlace_
    static BannerAdPosition bannerPlace_;
    std::shared_ptr<AdCallbackGuard> guard_;
};

}  // namespace gf
