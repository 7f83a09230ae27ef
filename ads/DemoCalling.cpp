// The ad test panel's operations.
#include "ads/DemoCalling.h"

#include "ads/AdManager.h"
#include "host/core/Host.h"

namespace gf {

void DemoCalling::declare(TypeDecl<DemoCalling>& d) {
    d.op("ShowBanner", &DemoCalling::ShowBanner);
    d.op("HideBanner", &DemoCalling::HideBanner);
    d.op("ShowInterstitial", &DemoCalling::ShowInterstitial);
    d.op("ShowRewardBasedVideo", &DemoCalling::ShowRewardBasedVideo);
    d.op("CompletedMethod", &DemoCalling::CompletedMethod);
}

void DemoCalling::ShowBanner() {
    AdManager::ShowBanner(BannerAdPosition::TOP);
}

void DemoCalling::HideBanner() {
    AdManager::HideBanner();
}

void DemoCalling::ShowInterstitial() {
    AdManager::ShowInterstitial();
}

void DemoCalling::ShowRewardBasedVideo() {
    // The reward arrives on the ad SDK's thread, possibly after this panel's scene is gone: the
    // action holds the run's log, which is thread-safe and outlives every ad wrapper, rather than
    // this component.
    Log* log = &host().log();
    AdManager::ShowRewardBasedVideo([log] { writeCompleted(*log); });
}

void DemoCalling::CompletedMethod() {
    writeCompleted(host().log());
}

void DemoCalling::writeCompleted(Log& log) {
    log.info("Rewarded Complete.");
}

}  // namespace gf
