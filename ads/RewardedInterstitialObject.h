// One rewarded interstitial ad unit: asks the ad SDK to load an ad, holds it while it waits to be
// shown, shows it with a reward action, and lets go of it when it is dismissed or fails to show.
// It never loads again by itself and writes no message (FullScreenUnit's retry rule is not its).
//
// The load completion and the ad's notifications run where the ad SDK calls them; the held ad is
// under a lock because the main thread tests it. The reward is always moved onto the main
// thread through the executor and runs there at the next frame, never inside the notification.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ads/FullScreenUnit.h"
#include "ads/RewardAction.h"
#include "host/adsdk/AdError.h"
#include "host/adsdk/RewardedInterstitialAd.h"

namespace gf {

class RewardedInterstitialObject : public FullScreenUnit {
  public:
    RewardedInterstitialObject() = default;
    ~RewardedInterstitialObject() override;

    void RequestAndLoadRewardedInterstitialAd();
    bool IsLoaded() const;
    void Show(RewardAction _action);

    // For tools and tests.
    const RewardedInterstitialAd* ad() const;

  private:
    void requestAd() override { RequestAndLoadRewardedInterstitialAd(); }
    void handleLoadCompleted(std::shared_ptr<RewardedInterstitialAd> ad,
                             const std::optional<AdError>& error);
    void letGoOfAd();

    std::shared_ptr<RewardedInterstitialAd> rewardBasedInterstitial;  // under adMutex_
    RewardAction receivedAction;  // set and run on the main thread only

    mutable std::mutex adMutex_;
};

}  // namespace gf
