// A simulated banner view: it loads through the core, is on screen while shown and filled, and a
// tap opens it (opening notification) until the user comes back (closed notification).
#pragma once

#include "host/adsdk/AdPosition.h"
#include "host/adsdk/AdSize.h"
#include "host/adsdk/BannerView.h"
#include "platform/adsim/SimAdObject.h"
#include "platform/adsim/SimListener.h"

namespace gf {

class SimBannerView final : public BannerView, public SimAdObject {
  public:
    SimBannerView(std::shared_ptr<AdSimCore> core, std::string unit, AdSize size,
                  AdPosition position);

    // BannerView
    void setListener(Listener listener) override { listener_.set(std::move(listener)); }
    void loadAd(const AdRequest& request) override { startLoad<SimBannerView>(request); }
    void show() override;
    void hide() override;
    void destroy() override;

    // SimAdObject
    const void* key() const override { return static_cast<const BannerView*>(this); }
    bool onScreen() const override;
    bool overlay(AdOverlay& out, float screenWidth, float screenHeight) const override;
    bool userClose(AdThread thread) override;
    bool userTap(AdThread thread) override;

    AdPosition position() const { return position_; }
    AdSize size() const { return size_; }

    // A copy of the listener, taken under the lock (the load ending reads it on any thread).
    Listener listener() const { return listener_.get(); }

  private:
    void tellOpened() override;
    void tellClosed() override;

    const AdSize size_;
    const AdPosition position_;
    SimListener<Listener> listener_;
    std::atomic<bool> visible_{false};
    std::atomic<bool> opened_{false};
};

}  // namespace gf
