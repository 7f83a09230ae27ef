// One interstitial ad unit: builds its request, creates and loads the ad, shows it when loaded,
// retries a failed load (up to six times, 10 s apart; a load resets the count) and loads again
// as soon as the shown ad closes. A component that no entity carries: the facade constructs it
// and adopts it into the run's host so that it can run its retry sequence.
//
// The handlers run where the ad SDK calls them and change only this wrapper's counter; what
// needs the host (starting the retry sequence, a new request) goes through the main-thread
// executor when they are not on the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/AdCallbackGuard.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"
#include "host/adsdk/InterstitialAd.h"
#include "host/core/Component.h"
#include "host/core/Sequence.h"

namespace gf {

class InterstitialObject : public Component {
  public:
    InterstitialObject();
    ~InterstitialObject() override;

    void SetAdvertisementIDTo(std::string id);
    void RequestInterstitial();
    bool IsLoaded() const;
    void Show();

    // For tools and tests: the unit, the ad object held and the retries counted.
    const std::string& unitId() const { return advertisementID; }
    const InterstitialAd* ad() const { return interstitial.get(); }
    int retryCount() const { return interstitialAdCounter; }

  private:
    AdRequest CreateAdRequest();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const AdError& args);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    Sequence sendInterstitalRequest();

    std::string advertisementID;
    std::shared_ptr<InterstitialAd> interstitial;
    std::atomic<int> interstitialAdCounter{0};
    int interstitialAdMaxCount = 5;

    std::shared_ptr<AdCallbackGuard> guard_;
};

}  // namespace gf
