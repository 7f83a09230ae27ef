// One rewarded video ad unit: builds its request, creates and loads the ad, shows it with a
// reward action when loaded, runs that action when the user earns the reward, retries failed
// loads and failed shows (one shared count) and loads again as soon as the ad closes. A
// component that no entity carries, adopted into the run's host for its retry sequence.
//
// The handlers run where the ad SDK calls them, the reward action included, so an action given
// here must be safe on that thread. What needs the host goes through the main-thread executor
// when they are not on the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "ads/AdCallbackGuard.h"
#include "ads/RewardAction.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"
#include "host/adsdk/AdReward.h"
#include "host/adsdk/RewardedAd.h"
#include "host/core/Component.h"
#include "host/core/Sequence.h"

namespace gf {

class RewardedVideoObject : public Component {
  public:
    RewardedVideoObject();
    ~RewardedVideoObject() override;

    void SetAdvertisementIDTo(std::string id);
    void RequestRewardBasedVideo();
    bool IsLoaded() const;
    void Show(RewardAction _action);

    // For tools and tests.
    const std::string& unitId() const { return advertisementID; }
    const RewardedAd* ad() const { return rewardBasedVideo.get(); }
    int retryCount() const { return rewardedAdCounter; }
    bool hasReceivedAction() const;

  private:
    AdRequest CreateAdRequest();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const AdError& args);
    void HandleRewardedAdFailedToShow(const AdError& args);
    void HandleUserEarnedReward(const AdReward& args);
    void HandleRewardedAdClosed();
    void retryIfAllowed();
    Sequence sendRequest();

    std::string advertisementID;
    std::shared_ptr<RewardedAd> rewardBasedVideo;
    RewardAction receivedAction;  // set on the main thread, run on the SDK's: under actionMutex_
    std::atomic<int> rewardedAdCounter{0};
    int rewardedAdMaxCount = 5;

    mutable std::mutex actionMutex_;
    std::shared_ptr<AdCallbackGuard> guard_;
};

// The reward amount as the log writes it: decimal, without trailing zeros ("10", "2.5").
std::string rewardAmountText(double amount);

}  // namespace gf
