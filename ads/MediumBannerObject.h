// One medium banner ad unit (300 x 250): builds its request, creates and loads its view, follows
// the view's notifications and shows or hides it when the facade asks. A plain object: the facade
// constructs it, gives it the run's host and keeps it in its list for the whole run.
//
// The notification handlers run on whatever thread the ad SDK uses and touch only this
// wrapper's two flags (atomic, since the main thread reads them) and the log.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/AdCallbackGuard.h"
#include "ads/MediumBannerAdPosition.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"
#include "host/adsdk/BannerView.h"

namespace gf {

class Host;

class MediumBannerObject {
  public:
    MediumBannerObject();
    ~MediumBannerObject();
    MediumBannerObject(const MediumBannerObject&) = delete;
    MediumBannerObject& operator=(const MediumBannerObject&) = delete;

    // The host whose preference store, log and ad SDK the wrapper uses (call on the main thread).
    void adoptHost(Host& host) { host_ = &host; }

    void SetAdvertisementIDTo(std::string id);
    void RequestMediumBanner(MediumBannerAdPosition mediumBannerAdPosition);
    bool IsMediumBannerLoaded() const { return isBannerLoaded; }
    bool IsMediumBannerShowing() const { return isBannerShown; }
    void ShowMediumBanner(MediumBannerAdPosition mediumBannerAdPosition);
    void HideMediumBanner();

    // For tools and tests: the unit and the view held.
    const std::string& unitId() const { return advertisementID; }
    const BannerView* view() const { return mediumBannerView.get(); }

  private:
    AdRequest CreateAdRequest();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const AdError& args);
    void HandleAdOpened();
    void HandleAdClosed();

    std::string advertisementID;
    std::shared_ptr<BannerView> mediumBannerView;
    std::atomic<bool> isBannerLoaded{false};
    std::atomic<bool> isBannerShown{false};
    bool isBannerRequested = false;

    Host* host_ = nullptr;
    std::shared_ptr<AdCallbackGuard> guard_;
};

}  // namespace gf
