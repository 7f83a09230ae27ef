// Rewarded interstitial ad unit wrapper: load, hold, show with a reward action on the main thread.
#include "ads/RewardedInterstitialObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

RewardedInterstitialObject::RewardedInterstitialObject()
    : guard_(std::make_shared<AdCallbackGuard>()) {}

RewardedInterstitialObject::~RewardedInterstitialObject() {
    guard_->close();
}

void RewardedInterstitialObject::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdRequest RewardedInterstitialObject::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host().prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void RewardedInterstitialObject::RequestAndLoadRewardedInterstitialAd() {
    AdSdk* sdk = AdService::sdkOf(host());
    if (sdk == nullptr) {
        return;
    }
    auto guard = guard_;
    sdk->loadRewardedInterstitialAd(
        advertisementID, CreateAdRequest(),
        [guard, this](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error) {
            guard->run([&] { handleLoadCompleted(std::move(ad), error); });
        });
}

void RewardedInterstitialObject::handleLoadCompleted(std::shared_ptr<RewardedInterstitialAd> ad,
                                                     const std::optional<AdError>& error) {
    if (error || ad == nullptr) {
        return;
    }
    {
        std::lock_guard lock(adMutex_);
        rewardBasedInterstitial = ad;
    }
    auto guard = guard_;
    ad->setListener(RewardedInterstitialAd::Listener{
        [guard, this] { guard->run([this] { letGoOfAd(); }); },
        [guard, this](const AdError&) { guard->run([this] { letGoOfAd(); }); },
    });
}

void RewardedInterstitialObject::letGoOfAd() {
    std::shared_ptr<RewardedInterstitialAd> old;
    std::lock_guard lock(adMutex_);
    old.swap(rewardBasedInterstitial);  // `old` goes after the lock is released
}

bool RewardedInterstitialObject::IsLoaded() const {
    std::lock_guard lock(adMutex_);
    return rewardBasedInterstitial != nullptr;
}

const RewardedInterstitialAd* RewardedInterstitialObject::ad() const {
    std::lock_guard lock(adMutex_);
    return rewardBasedInterstitial.get();
}

void RewardedInterstitialObject::Show(RewardAction _action) {
    std::shared_ptr<RewardedInterstitialAd> held;
    {
        std::lock_guard lock(adMutex_);
        held = rewardBasedInterstitial;
    }
    if (held == nullptr) {
        return;
    }
    receivedAction = std::move(_action);
    auto guard = guard_;
    held->show([guard, this](const AdReward&) {
        guard->run([&] {
            guard->post(host().executor(), [this] {
                if (receivedAction) {
                    receivedAction();
                }
            });
        });
    });
}

}  // namespace gf
