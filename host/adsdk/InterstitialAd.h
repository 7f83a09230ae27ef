// An interstitial ad of the ad SDK, for one unit identifier. Loaded once, shown once. Its
// notifications may arrive on any thread; after destroy() it sends none.
#pragma once

#include <functional>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"

namespace gf {

class InterstitialAd {
  public:
    struct Listener {
        std::function<void()> onAdLoaded;
        std::function<void(const AdError&)> onAdFailedToLoad;
        std::function<void()> onAdOpening;
        std::function<void()> onAdClosed;
    };

    virtual ~InterstitialAd() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    // True only after a successful load, until the ad is shown.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // True from a show that puts the ad on the screen until the user closes it (any thread may
    // close it; the answer is safe to read from the main thread meanwhile).
    virtual bool isShowing() const = 0;
    virtual void destroy() = 0;
};

}  // namespace gf
