// A simulated rewarded ad: loads through the core, shows once as a full-screen overlay that counts
// down and then grants its reward; a show that cannot happen reports "failed to show".
#pragma once

#include "host/adsdk/RewardedAd.h"
#include "platform/adsim/SimFullScreenAd.h"

namespace gf {

class SimRewardedAd final : public RewardedAd, public SimFullScreenAd {
  public:
    SimRewardedAd(std::shared_ptr<AdSimCore> core, std::string unit);

    // RewardedAd
    void setListener(Listener listener) override;
    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override { return loaded_; }
    void show() override;

    // SimAdObject
    const void* key() const override { return static_cast<const RewardedAd*>(this); }

    // A copy of the listener, taken under the lock (the load ending reads it on any thread).
    Listener listener() const;

  private:
    void tellClosed() override;
    void tellShowFailed(const AdError& error) override;
    void tellRewarded(AdThread thread, const AdReward& reward) override;

    Listener listener_;
};

}  // namespace gf
