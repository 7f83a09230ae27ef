// One rewarded video ad unit: creates and loads the ad, shows it with a reward action when
// loaded, runs that action when the user earns the reward, retries failed loads and failed shows
// (one shared count) and loads again as soon as the ad closes (FullScreenUnit keeps that rule).
//
// The handlers run where the ad SDK calls them, the reward action included, so an action given
// here must be safe on that thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "ads/FullScreenUnit.h"
#include "ads/RewardAction.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/AdReward.h"
#include "host/adsdk/RewardedAd.h"

namespace gf {

class RewardedVideoObject : public FullScreenUnit {
  public:
    RewardedVideoObject() = default;
    ~RewardedVideoObject() override;

    void RequestRewardBasedVideo();
    bool IsLoaded() const;
    void Show(RewardAction _action);

    // For tools and tests.
    const RewardedAd* ad() const { return rewardBasedVideo.get(); }
    bool hasReceivedAction() const;

  private:
    void requestAd() override { RequestRewardBasedVideo(); }
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const AdError& args);
    void HandleRewardedAdFailedToShow(const AdError& args);
    void HandleUserEarnedReward(const AdReward& args);
    void HandleRewardedAdClosed();

    std::shared_ptr<RewardedAd> rewardBasedVideo;
    RewardAction receivedAction;  // set on the main thread, run on the SDK's: under actionMutex_
    mutable std::mutex actionMutex_;
};

// The reward amount as the log writes it: decimal, without trailing zeros ("10", "2.5").
std::string rewardAmountText(double amount);

}  // namespace gf
