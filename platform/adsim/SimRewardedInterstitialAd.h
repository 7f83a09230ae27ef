// A simulated rewarded interstitial: made already loaded by the network's load call, shown once
// with a reward callback, dismissed by the user, the controls or (timed mode) by itself.
#pragma once

#include "host/adsdk/RewardedInterstitialAd.h"
#include "platform/adsim/SimFullScreenAd.h"
#include "platform/adsim/SimListener.h"

namespace gf {

class SimRewardedInterstitialAd final : public RewardedInterstitialAd, public SimFullScreenAd {
  public:
    SimRewardedInterstitialAd(std::shared_ptr<AdSimCore> core, std::string unit);

    // RewardedInterstitialAd
    void setListener(Listener listener) override { listener_.set(std::move(listener)); }
    void show(std::function<void(const AdReward&)> onUserEarnedReward) override;

    // SimAdObject
    const void* key() const override { return static_cast<const RewardedInterstitialAd*>(this); }

  private:
    Listener listener() const { return listener_.get(); }
    void tellClosed() override;
    void tellShowFailed(const AdError& error) override;
    void tellRewarded(AdThread thread, const AdReward& reward) override;

    SimListener<Listener> listener_;
    std::function<void(const AdReward&)> onReward_;  // guarded by mutex_
};

}  // namespace gf
