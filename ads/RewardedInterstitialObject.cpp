// Rewarded interstitial ad unit wrapper: load, hold, show with a reward action on the main thread.
#include "ads/RewardedInterstitialObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Loads a rewarded interstitial, holds it until it is shown and drops it when the ad reports
// through its listener. Unlike its sibling wrappers it receives the ad object from the load's
// completion, not before the load. adMutex_ covers the held pointer only, and calls into the ad
// are made outside it.
RewardedInterstitialObject::~RewardedInterstitialObject() {
    guard_->close();
}

void RewardedInterstitialObject::RequestAndLoadRewardedInterstitialAd() {
    AdSdk* network = sdk();
    if (network == nullptr) {
        return;
    }
    auto guard = guard_;
    network->loadRewardedInterstitialAd(
        advertisementID, CreateAdRequest(),
        [guard, this](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error) {
            guard->run([&] { handleLoadCompleted(std::move(ad), error); });
        });
}

void RewardedInterstitialObject::handleLoadCompleted(std::shared_ptr<RewardedInterstitialAd> ad,
                                                     const std::optional<AdError>& error) {
    // A failed load leaves the ad already held, if there is one, in place and ready to show.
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
    // Locals are destroyed in reverse order, so `old` must be declared before the lock. Swapped,
    // the last reference could go, and the ad's destructor run, with the mutex still held.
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
        // This second reference keeps the ad alive through show() even if a notification on
        // another thread lets go of the member meanwhile.
        held = rewardBasedInterstitial;
    }
    if (held == nullptr) {
        return;
    }
    // Stored before show(), so the reward finds it however soon it comes.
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
