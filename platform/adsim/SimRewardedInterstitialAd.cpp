// Simulated rewarded interstitial: show with a reward callback, reward, dismiss; failed shows.
#include "platform/adsim/SimRewardedInterstitialAd.h"

#include <algorithm>

namespace gf {

SimRewardedInterstitialAd::SimRewardedInterstitialAd(std::shared_ptr<AdSimCore> core,
                                                     std::string unit)
    : SimAdObject(std::move(core), AdOverlay::Kind::RewardedInterstitial, std::move(unit)) {
    loaded_ = true;
}

void SimRewardedInterstitialAd::setListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

RewardedInterstitialAd::Listener SimRewardedInterstitialAd::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void SimRewardedInterstitialAd::show(std::function<void(const AdReward&)> onUserEarnedReward) {
    auto me = self<SimRewardedInterstitialAd>();
    AdThread thread = core_->notificationThread();
    if (!loaded_ || core_->fullScreenOpen()) {
        AdError error = loaded_ ? AdError{5, "another ad is showing; ad unit " + unit()}
                                : AdError{4, "ad already shown; ad unit " + unit()};
        loaded_ = false;
        core_->notify(thread, [me, error] {
            Listener l = me->listener();
            if (l.onAdFailedToPresentFullScreenContent) {
                l.onAdFailedToPresentFullScreenContent(error);
            }
        });
        return;
    }
    loaded_ = false;
    showing_ = true;
    {
        std::lock_guard lock(mutex_);
        onReward_ = std::move(onUserEarnedReward);
        rewardAt_ = core_->now() + core_->config().rewardSeconds;
        rewardGranted_ = false;
    }
    core_->open(me);
    if (core_->manual()) {
        return;
    }
    core_->schedule(core_->config().rewardSeconds, [me] {
        bool due = false;
        {
            std::lock_guard lock(me->mutex_);
            due = me->showing_ && !me->rewardGranted_;
        }
        if (due) {
            me->userReward(AdThread::Worker);
        }
    });
    if (core_->config().autoCloseSeconds >= 0.0) {
        double after = std::max(core_->config().autoCloseSeconds, core_->config().rewardSeconds);
        core_->schedule(after, [me] { me->userClose(AdThread::Worker); });
    }
}

bool SimRewardedInterstitialAd::overlay(AdOverlay& out, float screenWidth,
                                        float screenHeight) const {
    if (!onScreen()) {
        return false;
    }
    describe(out, screenWidth, screenHeight);
    out.rewarded = true;
    double now = core_->now();
    std::lock_guard lock(mutex_);
    out.rewardGranted = rewardGranted_;
    out.rewardCountdown = rewardGranted_ ? 0.0 : std::max(0.0, rewardAt_ - now);
    return true;
}

bool SimRewardedInterstitialAd::userReward(AdThread thread) {
    if (!showing_) {
        return false;
    }
    std::function<void(const AdReward&)> onReward;
    {
        std::lock_guard lock(mutex_);
        rewardGranted_ = true;
        onReward = onReward_;
    }
    AdReward reward{core_->config().rewardType, core_->config().rewardAmount};
    auto me = self<SimRewardedInterstitialAd>();
    core_->notify(thread, [me, onReward, reward] {
        if (onReward) {
            onReward(reward);
        }
    });
    return true;
}

bool SimRewardedInterstitialAd::userClose(AdThread thread) {
    if (!showing_.exchange(false)) {
        return false;
    }
    auto me = self<SimRewardedInterstitialAd>();
    core_->closed(this);
    core_->notify(thread, [me] {
        Listener l = me->listener();
        if (l.onAdDidDismissFullScreenContent) {
            l.onAdDidDismissFullScreenContent();
        }
    });
    return true;
}

}  // namespace gf
