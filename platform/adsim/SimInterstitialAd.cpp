// Simulated interstitial: load, show once, close.
#include "platform/adsim/SimInterstitialAd.h"

namespace gf {

SimInterstitialAd::SimInterstitialAd(std::shared_ptr<AdSimCore> core, std::string unit)
    : SimAdObject(std::move(core), AdOverlay::Kind::Interstitial, std::move(unit)) {}

void SimInterstitialAd::setListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

InterstitialAd::Listener SimInterstitialAd::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void SimInterstitialAd::loadAd(const AdRequest& request) {
    if (destroyed_) {
        return;
    }
    startLoad<SimInterstitialAd>(request);
}

void SimInterstitialAd::show() {
    // One full-screen ad at a time; an interstitial has no "failed to show" to report it with.
    if (!isLoaded() || core_->fullScreenOpen()) {
        return;
    }
    loaded_ = false;
    showing_ = true;
    auto me = self<SimInterstitialAd>();
    core_->open(me);
    core_->notify(core_->notificationThread(), [me] {
        Listener l = me->listener();
        if (!me->destroyed_ && l.onAdOpening) {
            l.onAdOpening();
        }
    });
    if (!core_->manual() && core_->config().autoCloseSeconds >= 0.0) {
        core_->schedule(core_->config().autoCloseSeconds,
                        [me] { me->userClose(AdThread::Worker); });
    }
}

void SimInterstitialAd::destroy() {
    destroyed_ = true;
    loaded_ = false;
    showing_ = false;
    core_->cancelLoads(this);
    core_->closed(this);
}

bool SimInterstitialAd::overlay(AdOverlay& out, float screenWidth, float screenHeight) const {
    if (!onScreen()) {
        return false;
    }
    describe(out, screenWidth, screenHeight);
    return true;
}

bool SimInterstitialAd::userClose(AdThread thread) {
    if (!showing_.exchange(false)) {
        return false;
    }
    auto me = self<SimInterstitialAd>();
    core_->closed(this);
    core_->notify(thread, [me] {
        Listener l = me->listener();
        if (!me->destroyed_ && l.onAdClosed) {
            l.onAdClosed();
        }
    });
    return true;
}

}  // namespace gf
