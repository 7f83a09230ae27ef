// A simulated rewarded ad: loads through the core, shows once as a full-screen overlay that counts
// down and then grants its reward; a show that cannot happen reports "failed to show".
#pragma once

#include "host/adsdk/RewardedAd.h"
#include "platform/adsim/SimFullScreenAd.h"
#include "platform/adsim/SimListener.h"

namespace gf {

class SimRewardedAd final : public RewardedAd, public SimFullScreenAd {
  public:
    SimRewardedAd(std::shared_ptr<AdSimCore> core, std::string unit);

    // RewardedAd
    void setListener(Listener listener) override { listener_.set(std::move(listener)); }
    void loadAd(const AdRequest& request) override { startLoad<SimRewardedAd>(request); }
    bool isLoaded() const override { return loaded_; }
    void show() override;

    // SimAdObject
    const void* key() const override { return static_cast<const RewardedAd*>(this); }

    // A copy of the listener, taken under the lock (the load ending reads it on any thread).
    Listener listener() const { return listener_.get(); }

  private:
    void tellClosed() override;
    void tellShowFailed(const AdError& error) override;
    void tellRewarded(AdThread thread, const AdReward& reward) override;

    SimListener<Listener> listener_;
};

}  // namespace gf
