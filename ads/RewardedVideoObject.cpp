// Rewarded video ad unit wrapper: request, show with a reward action, notifications.
#include "ads/RewardedVideoObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/core/FloatText.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

// Plays one rewarded video at a time and hands the reward to the action given with Show(). A
// request replaces the ad and wires its listener through the guard, Show() stores the action and
// starts the ad, and the earned reward runs that action. Failures and closes lead through
// FullScreenUnit back to requestAd(), so the wrapper keeps itself supplied after the first
// request.
std::string rewardAmountText(double amount) {
    return shortestFixedText(amount);
}

RewardedVideoObject::~RewardedVideoObject() {
    guard_->close();
}

void RewardedVideoObject::RequestRewardBasedVideo() {
    AdSdk* network = sdk();
    if (network == nullptr) {
        return;
    }
    // The rewarded ad has no destroy: the old one is released with the last reference to it.
    rewardBasedVideo = network->createRewardedAd(advertisementID);
    auto guard = guard_;
    rewardBasedVideo->setListener(RewardedAd::Listener{
        [guard, this] { guard->run([this] { HandleRewardedAdLoaded(); }); },
        [guard, this](const AdError& e) { guard->run([&] { HandleRewardedAdFailedToLoad(e); }); },
        [guard, this](const AdError& e) { guard->run([&] { HandleRewardedAdFailedToShow(e); }); },
        [guard, this](const AdReward& r) { guard->run([&] { HandleUserEarnedReward(r); }); },
        [guard, this] { guard->run([this] { HandleRewardedAdClosed(); }); },
    });
    rewardBasedVideo->loadAd(CreateAdRequest());
}

bool RewardedVideoObject::IsLoaded() const {
    return rewardBasedVideo && rewardBasedVideo->isLoaded();
}

bool RewardedVideoObject::hasReceivedAction() const {
    std::lock_guard lock(actionMutex_);
    return static_cast<bool>(receivedAction);
}

void RewardedVideoObject::Show(RewardAction _action) {
    // Tested before the action is stored, so a call with no ad ready leaves the earlier action in
    // place. It also covers a null ad for the show() below.
    if (!IsLoaded()) {
        return;
    }
    {
        // The action goes in before show(), since the reward may arrive on another thread soon
        // after. The lock ends before the ad is called, so a handler that takes the same mutex
        // cannot block on it.
        std::lock_guard lock(actionMutex_);
        receivedAction = std::move(_action);
    }
    rewardBasedVideo->show();
}

void RewardedVideoObject::HandleRewardedAdLoaded() {
    resetRetries();
    host().log().info("HandleRewardedAdLoaded event received");
}

void RewardedVideoObject::HandleRewardedAdFailedToLoad(const AdError& args) {
    retryIfAllowed();
    host().log().info("HandleRewardedAdFailedToLoad event received with message: " +
                      args.toString());
}

void RewardedVideoObject::HandleRewardedAdFailedToShow(const AdError& args) {
    // Nothing reloads a failed show by itself, so it uses the same delayed request as a failed
    // load and counts towards the same limit.
    retryIfAllowed();
    host().log().info("HandleRewardedAdFailedToShow event received with message: " +
                      args.toString());
}

void RewardedVideoObject::HandleUserEarnedReward(const AdReward& args) {
    RewardAction action;
    {
        std::lock_guard lock(actionMutex_);
        // A copy is run after the lock is released. The mutex is not recursive, so an action that
        // called Show() under it would deadlock.
        action = receivedAction;
    }
    if (action) {
        action();
    }
    host().log().info("HandleRewardedAdRewarded event received for " +
                      rewardAmountText(args.amount) + " " + args.type);
}

void RewardedVideoObject::HandleRewardedAdClosed() {
    requestAgain();
    host().log().info("HandleRewardedAdClosed event received");
}

}  // namespace gf
