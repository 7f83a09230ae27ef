// A rewarded ad of the ad SDK, for one unit identifier. It has no destroy operation: it is
// released when its last holder lets go, and sends nothing from then on. Notifications may arrive
// on any thread.
#pragma once

#include <functional>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"
#include "host/adsdk/AdReward.h"

namespace gf {

class RewardedAd {
  public:
    struct Listener {
        std::function<void()> onAdLoaded;
        std::function<void(const AdError&)> onAdFailedToLoad;
        std::function<void(const AdError&)> onAdFailedToShow;
        std::function<void(const AdReward&)> onUserEarnedReward;
        std::function<void()> onAdClosed;
    };

    virtual ~RewardedAd() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    // True only after a successful load, until the ad is shown.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

}  // namespace gf
