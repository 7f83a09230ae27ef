// Interstitial ad unit wrapper: request, show, notifications.
#include "ads/InterstitialObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Holds one ad at a time and keeps a next one coming: a request builds a fresh ad object, hooks
// its notifications and loads it, and the handlers then reset the retries, ask for a retry or
// request again after a close. Notifications reach the handlers through a shared guard, so the
// destructor shuts that before it destroys the ad.
InterstitialObject::~InterstitialObject() {
    guard_->close();
    if (interstitial) {
        interstitial->destroy();
    }
}

void InterstitialObject::RequestInterstitial() {
    AdSdk* network = sdk();
    if (network == nullptr) {
        return;
    }
    // A new request drops the ad in hand, even one that is loaded and not yet shown.
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    interstitial = network->createInterstitialAd(advertisementID);
    // The listener keeps its own share of the guard, which can so outlive this wrapper; the
    // handlers are called only inside run().
    auto guard = guard_;
    interstitial->setListener(InterstitialAd::Listener{
        [guard, this] { guard->run([this] { HandleOnAdLoaded(); }); },
        [guard, this](const AdError& e) { guard->run([&] { HandleOnAdFailedToLoad(e); }); },
        [guard, this] { guard->run([this] { HandleOnAdOpened(); }); },
        [guard, this] { guard->run([this] { HandleOnAdClosed(); }); },
    });
    interstitial->loadAd(CreateAdRequest());
}

bool InterstitialObject::IsLoaded() const {
    return interstitial && interstitial->isLoaded();
}

bool InterstitialObject::IsShowing() const {
    return interstitial && interstitial->isShowing();
}

void InterstitialObject::Show() {
    if (IsLoaded()) {
        interstitial->show();
    }
}

void InterstitialObject::HandleOnAdLoaded() {
    resetRetries();
    host().log().info("HandleAdLoaded event received");
}

void InterstitialObject::HandleOnAdFailedToLoad(const AdError& args) {
    retryIfAllowed();
    host().log().info("HandleFailedToReceiveAd event received with message: " + args.toString());
}

void InterstitialObject::HandleOnAdOpened() {
    host().log().info("HandleAdOpened event received");
}

void InterstitialObject::HandleOnAdClosed() {
    requestAgain();
    host().log().info("HandleAdClosed event received");
}

}  // namespace gf
