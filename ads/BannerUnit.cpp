// The banner wrappers' one implementation: request, notifications, show and hide.
#include "ads/BannerUnit.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Keeps one banner view for one ad unit and drives it from request to hide. A request replaces the
// previous view, attaches the listener, starts the load and leaves the view hidden until show().
// The listener's callbacks come in through guard_, which the destructor closes before it destroys
// the view, and they update the flags behind loaded() and shown().
BannerUnit::BannerUnit(AdSize size) : size_(size), guard_(std::make_shared<AdCallbackGuard>()) {}

BannerUnit::~BannerUnit() {
    guard_->close();
    if (bannerView) {
        bannerView->destroy();
    }
}

void BannerUnit::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdRequest BannerUnit::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host_->prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void BannerUnit::request(AdPosition place) {
    // CreateAdRequest() and the handlers use host_ without a test of their own and rely on this
    // one. With no host or no ad SDK, the view already held stays.
    AdSdk* sdk = host_ != nullptr ? AdService::sdkOf(*host_) : nullptr;
    if (sdk == nullptr) {
        return;
    }
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    bannerView = sdk->createBannerView(advertisementID, size_, place);
    auto guard = guard_;
    bannerView->setListener(BannerView::Listener{
        [guard, this] { guard->run([this] { HandleAdLoaded(); }); },
        [guard, this](const AdError& e) { guard->run([&] { HandleAdFailedToLoad(e); }); },
        [guard, this] { guard->run([this] { HandleAdOpened(); }); },
        [guard, this] { guard->run([this] { HandleAdClosed(); }); },
    });
    bannerView->loadAd(CreateAdRequest());
    // hide() returns at once while the flag is false, as it is before the first show, so the flag
    // goes up first to make the call reach the new view.
    isBannerShown = true;
    hide();
}

void BannerUnit::show() {
    isBannerShown = true;
    if (bannerView) {
        bannerView->show();
    }
}

void BannerUnit::hide() {
    if (!isBannerShown) {
        return;
    }
    if (bannerView) {
        bannerView->hide();
    }
    isBannerShown = false;
}

void BannerUnit::HandleAdLoaded() {
    isBannerLoaded = true;
    host_->log().info("HandleAdLoaded event received");
}

void BannerUnit::HandleAdFailedToLoad(const AdError& args) {
    host_->log().info("HandleFailedToReceiveAd event received with message: " + args.toString());
}

void BannerUnit::HandleAdOpened() {
    host_->log().info("HandleAdOpened event received");
}

void BannerUnit::HandleAdClosed() {
    isBannerLoaded = false;
    isBannerShown = false;
    host_->log().info("HandleAdClosed event received");
}

}  // namespace gf
