// Simulated rewarded ad: load, show with a countdown, reward, close; failed shows.
#include "platform/adsim/SimRewardedAd.h"

#include <algorithm>

namespace gf {

SimRewardedAd::SimRewardedAd(std::shared_ptr<AdSimCore> core, std::string unit)
    : SimAdObject(std::move(core), AdOverlay::Kind::Rewarded, std::move(unit)) {}

void SimRewardedAd::setListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

RewardedAd::Listener SimRewardedAd::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void SimRewardedAd::loadAd(const AdRequest& request) {
    startLoad<SimRewardedAd>(request);
}

void SimRewardedAd::show() {
    auto me = self<SimRewardedAd>();
    AdThread thread = core_->notificationThread();
    if (!loaded_ || core_->fullScreenOpen()) {
        // A rewarded ad that cannot be shown now is used up, as on the real network.
        AdError error = loaded_ ? AdError{5, "another ad is showing; ad unit " + unit()}
                                : AdError{4, "ad not ready; ad unit " + unit()};
        loaded_ = false;
        core_->notify(thread, [me, error] {
            Listener l = me->listener();
            if (l.onAdFailedToShow) {
                l.onAdFailedToShow(error);
            }
        });
        return;
    }
    loaded_ = false;
    showing_ = true;
    {
        std::lock_guard lock(mutex_);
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
        // Closes itself, but never before its countdown has granted the reward.
        double after = std::max(core_->config().autoCloseSeconds, core_->config().rewardSeconds);
        core_->schedule(after, [me] { me->userClose(AdThread::Worker); });
    }
}

bool SimRewardedAd::overlay(AdOverlay& out, float screenWidth, float screenHeight) const {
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

bool SimRewardedAd::userReward(AdThread thread) {
    if (!showing_) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        rewardGranted_ = true;
    }
    auto me = self<SimRewardedAd>();
    AdReward reward{core_->config().rewardType, core_->config().rewardAmount};
    core_->notify(thread, [me, reward] {
        Listener l = me->listener();
        if (l.onUserEarnedReward) {
            l.onUserEarnedReward(reward);
        }
    });
    return true;
}

bool SimRewardedAd::userClose(AdThread thread) {
    if (!showing_.exchange(false)) {
        return false;
    }
    auto me = self<SimRewardedAd>();
    core_->closed(this);
    core_->notify(thread, [me] {
        Listener l = me->listener();
        if (l.onAdClosed) {
            l.onAdClosed();
        }
    });
    return true;
}

}  // namespace gf
