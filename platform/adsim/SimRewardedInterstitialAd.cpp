// Simulated rewarded interstitial: show with a reward callback, reward, dismiss; failed shows.
#include "platform/adsim/SimRewardedInterstitialAd.h"

namespace gf {

SimRewardedInterstitialAd::SimRewardedInterstitialAd(std::shared_ptr<AdSimCore> core,
                                                     std::string unit)
    : SimFullScreenAd(std::move(core), AdOverlay::Kind::RewardedInterstitial, std::move(unit),
                      true) {
    // This kind has no load call of its own, so without this the first show would be refused as
    // not loaded.
    loaded_ = true;
}

void SimRewardedInterstitialAd::show(std::function<void(const AdReward&)> onUserEarnedReward) {
    if (refuseShow("ad already shown")) {
        return;
    }
    {
        // Stored before present(), so the callback is in place once the countdown can grant the
        // reward; a refused show leaves the earlier one untouched.
        std::lock_guard lock(mutex_);
        onReward_ = std::move(onUserEarnedReward);
    }
    present();
}

void SimRewardedInterstitialAd::tellClosed() {
    tell(listener().onAdDidDismissFullScreenContent);
}

void SimRewardedInterstitialAd::tellShowFailed(const AdError& error) {
    tell(listener().onAdFailedToPresentFullScreenContent, error);
}

void SimRewardedInterstitialAd::tellRewarded(AdThread thread, const AdReward& reward) {
    std::function<void(const AdReward&)> onReward;
    {
        // Copied under the lock, so the notification carries its own callback and this lock is
        // released before the game's code runs.
        std::lock_guard lock(mutex_);
        onReward = onReward_;
    }
    auto me = self<SimRewardedInterstitialAd>();
    core_->notify(thread, [me, onReward, reward] { tell(onReward, reward); });
}

}  // namespace gf
