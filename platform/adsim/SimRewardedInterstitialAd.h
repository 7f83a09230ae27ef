// A simulated rewarded interstitial: made already loaded by the network's load call, shown once
// with a reward callback, dismissed by the user, the controls or (timed mode) by itself.
#pragma once

#include "host/adsdk/RewardedInterstitialAd.h"
#include "platform/adsim/SimAdObject.h"

namespace gf {

class SimRewardedInterstitialAd final : public RewardedInterstitialAd, public SimAdObject {
  public:
    SimRewardedInterstitialAd(std::shared_ptr<AdSimCore> core, std::string unit);

    // RewardedInterstitialAd
    void setListener(Listener listener) override;
    void show(std::function<void(const AdReward&)> onUserEarnedReward) override;

    // SimAdObject
    const void* key() const override { return static_cast<const RewardedInterstitialAd*>(this); }
    bool onScreen() const override { return showing_; }
    bool overlay(AdOverlay& out, float screenWidth, float screenHeight) const override;
    bool userClose(AdThread thread) override;
    bool userReward(AdThread thread) override;

  private:
    Listener listener() const;

    Listener listener_;
    std::function<void(const AdReward&)> onReward_;  // guarded by mutex_
    std::atomic<bool> showing_{false};
    double rewardAt_ = 0.0;  // guarded by mutex_
    bool rewardGranted_ = false;
};

}  // namespace gf
