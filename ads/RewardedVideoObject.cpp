// Rewarded video ad unit wrapper: request, show with a reward action, notifications, retry and
// reload.
#include "ads/RewardedVideoObject.h"

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdService.h"
#include "host/core/FloatText.h"
#include "host/core/Host.h"
#include "host/prefs/PreferenceStore.h"

namespace gf {

std::string rewardAmountText(double amount) {
    return shortestFixedText(amount);
}

RewardedVideoObject::RewardedVideoObject() : guard_(std::make_shared<AdCallbackGuard>()) {}

RewardedVideoObject::~RewardedVideoObject() {
    guard_->close();
}

void RewardedVideoObject::SetAdvertisementIDTo(std::string id) {
    advertisementID = std::move(id);
}

AdRequest RewardedVideoObject::CreateAdRequest() {
    AdRequest::Builder builder;
    if (host().prefs().getInt("GDPR", 0) == 1) {
        builder.addExtra("npa", "1");
    }
    return builder.build();
}

void RewardedVideoObject::RequestRewardBasedVideo() {
    AdSdk* sdk = AdService::sdkOf(host());
    if (sdk == nullptr) {
        return;
    }
    // The rewarded ad has no destroy: the old one is released with the last reference to it.
    rewardBasedVideo = sdk->createRewardedAd(advertisementID);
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
    if (!IsLoaded()) {
        return;
    }
    {
        std::lock_guard lock(actionMutex_);
        receivedAction = std::move(_action);
    }
    rewardBasedVideo->show();
}

void RewardedVideoObject::retryIfAllowed() {
    int counter = rewardedAdCounter;
    if (counter <= rewardedAdMaxCount) {
        guard_->onMain(host().executor(), [this] { startSequence(sendRequest()); });
        rewardedAdCounter = counter + 1;
    }
}

void RewardedVideoObject::HandleRewardedAdLoaded() {
    rewardedAdCounter = 0;
    host().log().info("HandleRewardedAdLoaded event received");
}

void RewardedVideoObject::HandleRewardedAdFailedToLoad(const AdError& args) {
    retryIfAllowed();
    host().log().info("HandleRewardedAdFailedToLoad event received with message: " +
                      args.toString());
}

void RewardedVideoObject::HandleRewardedAdFailedToShow(const AdError& args) {
    retryIfAllowed();
    host().log().info("HandleRewardedAdFailedToShow event received with message: " +
                      args.toString());
}

void RewardedVideoObject::HandleUserEarnedReward(const AdReward& args) {
    RewardAction action;
    {
        std::lock_guard lock(actionMutex_);
        action = receivedAction;
    }
    if (action) {
        action();
    }
    host().log().info("HandleRewardedAdRewarded event received for " +
                      rewardAmountText(args.amount) + " " + args.type);
}

void RewardedVideoObject::HandleRewardedAdClosed() {
    guard_->onMain(host().executor(), [this] { RequestRewardBasedVideo(); });
    host().log().info("HandleRewardedAdClosed event received");
}

Sequence RewardedVideoObject::sendRequest() {
    co_await wait(10.0f);
    RequestRewardBasedVideo();
}

}  // namespace gf
