// Simulated rewarded ad: load, show with a countdown, reward, close; failed shows.
#include "platform/adsim/SimRewardedAd.h"

namespace gf {

SimRewardedAd::SimRewardedAd(std::shared_ptr<AdSimCore> core, std::string unit)
    : SimFullScreenAd(std::move(core), AdOverlay::Kind::Rewarded, std::move(unit), true) {}

void SimRewardedAd::loadAd(const AdRequest& request) {
    startLoad<SimRewardedAd>(request);
}

void SimRewardedAd::show() {
    if (!refuseShow("ad not ready")) {
        present();
    }
}

void SimRewardedAd::tellClosed() {
    if (Listener l = listener(); l.onAdClosed) {
        l.onAdClosed();
    }
}

void SimRewardedAd::tellShowFailed(const AdError& error) {
    if (Listener l = listener(); l.onAdFailedToShow) {
        l.onAdFailedToShow(error);
    }
}

void SimRewardedAd::tellRewarded(AdThread thread, const AdReward& reward) {
    auto me = self<SimRewardedAd>();
    core_->notify(thread, [me, reward] {
        if (Listener l = me->listener(); l.onUserEarnedReward) {
            l.onUserEarnedReward(reward);
        }
    });
}

}  // namespace gf
