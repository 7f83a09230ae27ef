// Medium banner ad unit wrapper: request, notifications, show and hide.
#include "ads/MediumBannerObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Runs one medium rectangle banner in a bottom corner. A request destroys the old view, creates
// the new one, sets its listener, loads it and ends with it hidden. ShowMediumBanner() and
// HideMediumBanner() then switch the view, while the notifications, let in by the guard until the
// destructor closes it, keep the loaded and shown flags current.
MediumBannerObject::MediumBannerObject() : guard_(std::make_shared<AdCallbackGuard>()) {}

MediumBannerObject::~MediumBannerObject() {
    guard_->close();
    // The guard is already closed here, so a notification that comes while the view is being
    // destroyed no longer reaches the handlers.
    if (mediumBannerView) {
        mediumBannerView->destroy();
    }
}

void MediumBannerObject::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdRequest MediumBannerObject::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host_->prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void MediumBannerObject::RequestMediumBanner(MediumBannerAdPosition mediumBannerAdPosition) {
    // Everything below, the handlers included, uses host_ unchecked. Leaving here comes before the
    // old view is touched, so a request that cannot be served costs nothing.
    AdSdk* sdk = host_ != nullptr ? AdService::sdkOf(*host_) : nullptr;
    if (sdk == nullptr) {
        return;
    }
    if (mediumBannerView) {
        mediumBannerView->destroy();
        mediumBannerView.reset();
    }
    AdPosition place = mediumBannerAdPosition == MediumBannerAdPosition::BOTTOM_RIGHT
                           ? AdPosition::BottomRight
                           : AdPosition::BottomLeft;
    mediumBannerView = sdk->createBannerView(advertisementID, AdSize::mediumRectangle(), place);
    auto guard = guard_;
    // The listener is set before loadAd(), so that even a load that finishes at once is reported.
    mediumBannerView->setListener(BannerView::Listener{
        [guard, this] { guard->run([this] { HandleAdLoaded(); }); },
        [guard, this](const AdError& e) { guard->run([&] { HandleAdFailedToLoad(e); }); },
        [guard, this] { guard->run([this] { HandleAdOpened(); }); },
        [guard, this] { guard->run([this] { HandleAdClosed(); }); },
    });
    mediumBannerView->loadAd(CreateAdRequest());
    // HideMediumBanner() does nothing while the flag is false. Raising it first makes the hide
    // reach the view just created, which would otherwise be left unhidden.
    isBannerShown = true;
    HideMediumBanner();
}

void MediumBannerObject::ShowMediumBanner(MediumBannerAdPosition /*mediumBannerAdPosition*/) {
    isBannerShown = true;
    if (mediumBannerView) {
        mediumBannerView->show();
    }
}

void MediumBannerObject::HideMediumBanner() {
    if (!isBannerShown) {
        return;
    }
    if (mediumBannerView) {
        mediumBannerView->hide();
    }
    isBannerShown = false;
}

void MediumBannerObject::HandleAdLoaded() {
    isBannerLoaded = true;
    host_->log().info("HandleAdLoaded event received");
}

void MediumBannerObject::HandleAdFailedToLoad(const AdError& args) {
    host_->log().info("HandleFailedToReceiveAd event received with message: " + args.toString());
}

void MediumBannerObject::HandleAdOpened() {
    host_->log().info("HandleAdOpened event received");
}

void MediumBannerObject::HandleAdClosed() {
    isBannerLoaded = false;
    isBannerShown = false;
    host_->log().info("HandleAdClosed event received");
}

}  // namespace gf
