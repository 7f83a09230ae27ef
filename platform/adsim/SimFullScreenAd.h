// The show paths of the simulated full-screen ads (interstitial, rewarded video, rewarded
// interstitial): one at a time on the screen, used up by a show, closed by the user, by the
// controls or (timed mode) by itself; a rewarded kind counts down and then grants its reward, and
// never closes itself before that. What a kind tells its own listener stays with the kind.
#pragma once

#include <string>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdReward.h"
#include "platform/adsim/SimAdObject.h"

namespace gf {

class SimFullScreenAd : public SimAdObject {
  public:
    bool onScreen() const override { return showing_ && !destroyed_; }
    bool overlay(AdOverlay& out, float screenWidth, float screenHeight) const override;
    bool userClose(AdThread thread) override { return closeFromScreen(showing_, thread); }
    bool userReward(AdThread thread) override;

  protected:
    SimFullScreenAd(std::shared_ptr<AdSimCore> core, AdOverlay::Kind kind, std::string unit,
                    bool rewarded);

    // A show that cannot happen now (nothing loaded, or another full-screen ad is up) uses the ad
    // up and tells the kind why (`notLoaded` names the first case); true when it refused.
    bool refuseShow(const std::string& notLoaded);
    // Puts the loaded ad on the screen; outside manual mode the countdown and the close are timed.
    void present();

    virtual void tellShowFailed(const AdError& /*error*/) {}
    // The reward is earned: the kind hands it on (from `thread`).
    virtual void tellRewarded(AdThread /*thread*/, const AdReward& /*reward*/) {}

    std::atomic<bool> showing_{false};

  private:
    const bool rewarded_;
    double rewardAt_ = 0.0;  // guarded by mutex_
    bool rewardGranted_ = false;
};

}  // namespace gf
