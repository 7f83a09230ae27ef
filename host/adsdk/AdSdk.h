// host/adsdk/: the ad SDK interface the game talks to, its ad objects and value types; the
// simulated network behind it lives in platform/adsim. Stands on core/ only.
//
// The mobile ad SDK as the game sees it: initialisation with a completion callback, and the
// factories of its four ad kinds. Callbacks and notifications may come on any thread; the game
// moves work onto the main thread with the host's MainThreadExecutor (Host::executor()), which
// is the SDK's main-thread executor here. A back end implements this (platform/adsim simulates
// a network); the game reaches it through the AdService of its host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdInitializationStatus.h"
#include "host/adsdk/AdPosition.h"
#include "host/adsdk/AdRequest.h"
#include "host/adsdk/AdSize.h"
#include "host/adsdk/BannerView.h"
#include "host/adsdk/InterstitialAd.h"
#include "host/adsdk/RewardedAd.h"
#include "host/adsdk/RewardedInterstitialAd.h"

namespace gf {

class AdSdk {
  public:
    using InitializationCallback = std::function<void(const AdInitializationStatus&)>;
    // Receives either the loaded ad (and no error) or an error (and no ad).
    using RewardedInterstitialLoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;

    virtual ~AdSdk() = default;

    virtual void initialize(InitializationCallback onComplete) = 0;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitialAd(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) = 0;
    virtual void loadRewardedInterstitialAd(const std::string& unitId, const AdRequest& request,
                                            RewardedInterstitialLoadCallback onComplete) = 0;
};

}  // namespace gf
