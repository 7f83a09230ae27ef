// Simulated rewarded ad: load, show with a countdown, reward, close; failed shows.
#include "platform/adsim/SimRewardedAd.h"

namespace gf {

SimRewardedAd::SimRewardedAd(std::shared_ptr<AdSimCore> core, std::string unit)
    : SimFullScreenAd(std::move(core), AdOverlay::Kind::Rewarded, std::move(unit), true) {}

void SimRewardedAd::show() {
    // A refusal has already used the ad up and reported the error through tellShowFailed, so
    // nothing is left to do here.
    if (!refuseShow("ad not ready")) {
        present();
    }
}

void SimRewardedAd::tellClosed() {
    tell(listener().onAdClosed);
}

void SimRewardedAd::tellShowFailed(const AdError& error) {
    tell(listener().onAdFailedToShow, error);
}

void SimRewardedAd::tellRewarded(AdThread thread, const AdReward& reward) {
    auto me = self<SimRewardedAd>();
    // The listener is read when the notification runs, so one set in the meantime gets the reward.
    core_->notify(thread, [me, reward] { tell(me->listener().onUserEarnedReward, reward); });
}

}  // namespace gf
