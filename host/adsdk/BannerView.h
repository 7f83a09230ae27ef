// A banner view of the ad SDK: made for one unit identifier, size and screen position. Its
// notifications may arrive on any thread; after destroy() it sends none and leaves the screen.
#pragma once

#include <functional>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"

namespace gf {

class BannerView {
  public:
    struct Listener {
        std::function<void()> onAdLoaded;
        std::function<void(const AdError&)> onAdFailedToLoad;
        std::function<void()> onAdOpening;  // the user opened the ad (a tap)
        std::function<void()> onAdClosed;   // the user came back from it
    };

    virtual ~BannerView() = default;
    virtual void setListener(Listener listener) = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
};

}  // namespace gf
