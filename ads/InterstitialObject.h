// One interstitial ad unit: creates and loads the ad, shows it when loaded, retries a failed load
// and loads again as soon as the shown ad closes (FullScreenUnit keeps the rule).
#pragma once

#include <memory>

#include "ads/FullScreenUnit.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/InterstitialAd.h"

namespace gf {

class InterstitialObject : public FullScreenUnit {
  public:
    InterstitialObject() = default;
    ~InterstitialObject() override;

    void RequestInterstitial();
    bool IsLoaded() const;
    void Show();
    // Its ad is on the screen: shown and not yet closed.
    bool IsShowing() const;

    // For tools and tests: the ad object held.
    const InterstitialAd* ad() const { return interstitial.get(); }

  private:
    void requestAd() override { RequestInterstitial(); }
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const AdError& args);
    void HandleOnAdOpened();
    void HandleOnAdClosed();

    std::shared_ptr<InterstitialAd> interstitial;
};

}  // namespace gf
