// The full-screen wrappers' shared parts: identifier, request rule, retry and reload.
#include "ads/FullScreenUnit.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Holds what a full-screen wrapper needs around its own ad object: the unit identifier, the
// request builder and the two ways back to requestAd(), delayed after a failure or direct after a
// close.
FullScreenUnit::FullScreenUnit() : guard_(std::make_shared<AdCallbackGuard>()) {}

void FullScreenUnit::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdSdk* FullScreenUnit::sdk() const {
    return AdService::sdkOf(host());
}

AdRequest FullScreenUnit::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host().prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void FullScreenUnit::retryIfAllowed() {
    int counter = adCounter_;
    // The count is tested before it grows, so with a limit of 5 the values 0 to 5 each start a
    // retry and 6 starts none.
    if (counter <= adMaxCount_) {
        guard_->onMain(host().executor(), [this] { startSequence(sendRequest()); });
        adCounter_ = counter + 1;
    }
}

void FullScreenUnit::requestAgain() {
    guard_->onMain(host().executor(), [this] { requestAd(); });
}

Sequence FullScreenUnit::sendRequest() {
    co_await wait(10.0f);
    requestAd();
}

}  // namespace gf
