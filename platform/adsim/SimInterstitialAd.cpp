// Simulated interstitial: load, show once, close.
#include "platform/adsim/SimInterstitialAd.h"

namespace gf {

SimInterstitialAd::SimInterstitialAd(std::shared_ptr<AdSimCore> core, std::string unit)
    : SimFullScreenAd(std::move(core), AdOverlay::Kind::Interstitial, std::move(unit), false) {}

void SimInterstitialAd::show() {
    // One full-screen ad at a time; an interstitial has no "failed to show" to report it with.
    if (!isLoaded() || core_->fullScreenOpen()) {
        return;
    }
    present();
}

void SimInterstitialAd::destroy() {
    destroyed_ = true;
    loaded_ = false;
    showing_ = false;
    core_->cancelLoads(this);
    core_->closed(this);
}

void SimInterstitialAd::tellOpened() {
    tell(listener().onAdOpening);
}

void SimInterstitialAd::tellClosed() {
    tell(listener().onAdClosed);
}

}  // namespace gf
