// Interstitial ad unit wrapper: request, show, notifications, retry and reload.
#include "ads/InterstitialObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

InterstitialObject::InterstitialObject() : guard_(std::make_shared<AdCallbackGuard>()) {}

InterstitialObject::~InterstitialObject() {
    guard_->close();
    if (interstitial) {
        interstitial->destroy();
    }
}

void InterstitialObject::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdRequest InterstitialObject::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host().prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void InterstitialObject::RequestInterstitial() {
    AdSdk* sdk = AdService::sdkOf(host());
    if (sdk == nullptr) {
        return;
    }
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    interstitial = sdk->createInterstitialAd(advertisementID);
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

void InterstitialObject::Show() {
    if (IsLoaded()) {
        interstitial->show();
    }
}

void InterstitialObject::HandleOnAdLoaded() {
    interstitialAdCounter = 0;
    host().log().info("HandleAdLoaded event received");
}

void InterstitialObject::HandleOnAdFailedToLoad(const AdError& args) {
    int counter = interstitialAdCounter;
    if (counter <= interstitialAdMaxCount) {
        guard_->onMain(host().executor(), [this] { startSequence(sendInterstitalRequest()); });
        interstitialAdCounter = counter + 1;
    }
    host().log().info("HandleFailedToReceiveAd event received with message: " + args.toString());
}

void InterstitialObject::HandleOnAdOpened() {
    host().log().info("HandleAdOpened event received");
}

void InterstitialObject::HandleOnAdClosed() {
    guard_->onMain(host().executor(), [this] { RequestInterstitial(); });
    host().log().info("HandleAdClosed event received");
}

Sequence InterstitialObject::sendInterstitalRequest() {
    co_await wait(10.0f);
    RequestInterstitial();
}

}  // namespace gf
