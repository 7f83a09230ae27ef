// What both banner wrappers are: one banner ad unit that builds its request, creates and loads
// its view (of the wrapper's size, at the place the wrapper chose), follows the view's
// notifications and shows or hides it when the facade asks. BannerObject and MediumBannerObject
// differ only in the size, in how their position arguments map to a place on the screen and in
// the names of their operations, which forward here. A plain object: the facade constructs the
// wrapper, gives it the run's host and keeps it in its list for the whole run.
//
// The notification handlers run on whatever thread the ad SDK uses and touch only the two flags
// (atomic, since the main thread reads them) and the log.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ads/AdCallbackGuard.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/AdPosition.h"
#include "host/adsdk/AdRequest.h"
#include "host/adsdk/AdSize.h"
#include "host/adsdk/BannerView.h"

namespace gf {

class Host;

class BannerUnit {
  public:
    ~BannerUnit();
    BannerUnit(const BannerUnit&) = delete;
    BannerUnit& operator=(const BannerUnit&) = delete;

    // The host whose preference store, log and ad SDK the wrapper uses (call on the main thread).
    void adoptHost(Host& host) { host_ = &host; }

    void SetAdvertisementIDTo(std::string id);

    // For tools and tests: the unit and the view held.
    const std::string& unitId() const { return advertisementID; }
    const BannerView* view() const { return bannerView.get(); }

  protected:
    explicit BannerUnit(AdSize size);

    // A new view at `place`, loaded and kept hidden until show().
    void request(AdPosition place);
    bool loaded() const { return isBannerLoaded; }
    bool shown() const { return isBannerShown; }
    void show();
    void hide();

  private:
    AdRequest CreateAdRequest();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const AdError& args);
    void HandleAdOpened();
    void HandleAdClosed();

    AdSize size_;
    std::string advertisementID;
    std::shared_ptr<BannerView> bannerView;
    std::atomic<bool> isBannerLoaded{false};
    std::atomic<bool> isBannerShown{false};
    bool isBannerRequested = false;

    Host* host_ = nullptr;
    std::shared_ptr<AdCallbackGuard> guard_;
};

}  // namespace gf
