// Banner ad unit wrapper: request, notifications, show and hide.
#include "ads/BannerObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Wraps one banner view of the ad SDK and tracks whether it is loaded and shown. The owner sets
// the host and identifier first, then RequestBanner creates the view hidden and starts loading it;
// Show and Hide only switch its visibility. SDK events arrive through the guard, which drops them
// once the destructor has closed it.
BannerObject::BannerObject() : guard_(std::make_shared<AdCallbackGuard>()) {}

BannerObject::~BannerObject() {
    // Closed before the view is destroyed, so no handler runs on this wrapper from here on.
    guard_->close();
    if (bannerView) {
        bannerView->destroy();
    }
}

void BannerObject::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdRequest BannerObject::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host_->prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void BannerObject::RequestBanner(BannerAdPosition bannerAdPosition) {
    AdSdk* sdk = host_ != nullptr ? AdService::sdkOf(*host_) : nullptr;
    if (sdk == nullptr) {
        return;
    }
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    // The game's TOP banner sits at the bottom edge and BOTTOM at the top edge.
    AdPosition place =
        bannerAdPosition == BannerAdPosition::BOTTOM ? AdPosition::Top : AdPosition::Bottom;
    bannerView = sdk->createBannerView(advertisementID, AdSize::smartBanner(), place);
    auto guard = guard_;
    // Set before loadAd, so an early result still finds its handlers.
    bannerView->setListener(BannerView::Listener{
        [guard, this] { guard->run([this] { HandleAdLoaded(); }); },
        [guard, this](const AdError& e) { guard->run([&] { HandleAdFailedToLoad(e); }); },
        [guard, this] { guard->run([this] { HandleAdOpened(); }); },
        [guard, this] { guard->run([this] { HandleAdClosed(); }); },
    });
    bannerView->loadAd(CreateAdRequest());
    // Hide returns at once when the flag is false, so it is raised first; otherwise the new view
    // would not be hidden.
    isBannerShown = true;
    Hide();
}

// The position is ignored because RequestBanner already fixed the place on screen.
void BannerObject::Show(BannerAdPosition /*bannerAdPosition*/) {
    isBannerShown = true;
    if (bannerView) {
        bannerView->show();
    }
}

void BannerObject::Hide() {
    if (!isBannerShown) {
        return;
    }
    if (bannerView) {
        bannerView->hide();
    }
    isBannerShown = false;
}

void BannerObject::HandleAdLoaded() {
    isBannerLoaded = true;
    host_->log().info("HandleAdLoaded event received");
}

void BannerObject::HandleAdFailedToLoad(const AdError& args) {
    host_->log().info("HandleFailedToReceiveAd event received with message: " + args.toString());
}

void BannerObject::HandleAdOpened() {
    host_->log().info("HandleAdOpened event received");
}

void BannerObject::HandleAdClosed() {
    isBannerLoaded = false;
    isBannerShown = false;
    host_->log().info("HandleAdClosed event received");
}

}  // namespace gf
