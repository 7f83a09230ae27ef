// A simulated rewarded ad: loads through the core, shows once as a full-screen overlay that counts
// down and then grants its reward; a show that cannot happen reports "failed to show".
#pragma once

#include "host/adsdk/RewardedAd.h"
#include "platform/adsim/SimAdObject.h"

namespace gf {

class SimRewardedAd final : public RewardedAd, public SimAdObject {
  public:
    SimRewardedAd(std::shared_ptr<AdSimCore> core, std::string unit);

    // RewardedAd
    void setListener(Listener listener) override;
    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override { return loaded_; }
    void show() override;

    // SimAdObject
    const void* key() const override { return static_cast<const RewardedAd*>(this); }
    bool onScreen() const override { return showing_; }
    bool overlay(AdOverlay& out, float screenWidth, float screenHeight) const override;
    bool userClose(AdThread thread) override;
    bool userReward(AdThread thread) override;

    // A copy of the listener, taken under the lock (the load ending reads it on any thread).
    Listener listener() const;

  private:
    Listener listener_;
    std::atomic<bool> showing_{false};
    double rewardAt_ = 0.0;  // guarded by mutex_
    bool rewardGranted_ = false;
};

}  // namespace gf
