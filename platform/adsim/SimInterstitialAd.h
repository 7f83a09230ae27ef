// A simulated interstitial: loads through the core, shows once as a full-screen overlay, closes
// by the user, by the controls or (timed mode) by itself.
#pragma once

#include "host/adsdk/InterstitialAd.h"
#include "platform/adsim/SimFullScreenAd.h"
#include "platform/adsim/SimListener.h"

namespace gf {

class SimInterstitialAd final : public InterstitialAd, public SimFullScreenAd {
  public:
    SimInterstitialAd(std::shared_ptr<AdSimCore> core, std::string unit);

    // InterstitialAd
    void setListener(Listener listener) override { listener_.set(std::move(listener)); }
    void loadAd(const AdRequest& request) override { startLoad<SimInterstitialAd>(request); }
    bool isLoaded() const override { return loaded_ && !destroyed_; }
    void show() override;
    bool isShowing() const override { return onScreen(); }
    void destroy() override;

    // SimAdObject
    const void* key() const override { return static_cast<const InterstitialAd*>(this); }

    // A copy of the listener, taken under the lock (the load ending reads it on any thread).
    Listener listener() const { return listener_.get(); }

  private:
    void tellOpened() override;
    void tellClosed() override;

    SimListener<Listener> listener_;
};

}  // namespace gf
