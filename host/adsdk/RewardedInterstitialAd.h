// A loaded rewarded interstitial ad of the ad SDK. It only exists once loaded: AdSdk's
// loadRewardedInterstitialAd hands it to its completion callback. Notifications and the reward
// callback may arrive on any thread.
#pragma once

#include <functional>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdReward.h"

namespace gf {

class RewardedInterstitialAd {
  public:
    struct Listener {
        std::function<void()> onAdDidDismissFullScreenContent;
        std::function<void(const AdError&)> onAdFailedToPresentFullScreenContent;
    };

    virtual ~RewardedInterstitialAd() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
};

}  // namespace gf
