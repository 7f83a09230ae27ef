// Simulated full-screen ads: refusing a show, the show with its countdown, reward and close.
#include "platform/adsim/SimFullScreenAd.h"

#include <algorithm>

namespace gf {

// Runs one showing of a full-screen ad, from the check before it to the reward and the close.
// refuseShow has to come first: it returns true when the ad cannot be shown and has already queued
// the error, and only on false may present run. In timed mode present schedules the reward and the
// close itself; in manual mode both wait for the controls. The reward time and granted flag are
// guarded by the mutex because the overlay query reads them while the worker may change them.
SimFullScreenAd::SimFullScreenAd(std::shared_ptr<AdSimCore> core, AdOverlay::Kind kind,
                                 std::string unit, bool rewarded)
    : SimAdObject(std::move(core), kind, std::move(unit)), rewarded_(rewarded) {}

bool SimFullScreenAd::refuseShow(const std::string& notLoaded) {
    // Being loaded is not enough: one full-screen ad at a time may be up, so an open one makes
    // this show fail too.
    if (loaded_ && !core_->fullScreenOpen()) {
        return false;
    }
    // An ad that cannot be shown now is used up, as on the real network.
    AdError error = loaded_ ? AdError{5, "another ad is showing; ad unit " + unit()}
                            : AdError{4, notLoaded + "; ad unit " + unit()};
    loaded_ = false;
    auto me = self<SimFullScreenAd>();
    core_->notify(core_->notificationThread(), [me, error] { me->tellShowFailed(error); });
    return true;
}

void SimFullScreenAd::present() {
    // One fill pays for one show; showing again needs another load.
    loaded_ = false;
    showing_ = true;
    auto me = self<SimFullScreenAd>();
    if (rewarded_) {
        {
            std::lock_guard lock(mutex_);
            // Set before the core lists the ad as open, so an overlay query never sees the last
            // show's countdown. With the clock at 10 and rewardSeconds 5 this is 15, and an
            // overlay at 12 reports 3 seconds left.
            rewardAt_ = core_->now() + core_->config().rewardSeconds;
            rewardGranted_ = false;
        }
        core_->open(me);  // a rewarded kind has no "opened" to tell
    } else {
        openOnScreen(core_->notificationThread());
    }
    if (core_->manual()) {
        return;
    }
    if (rewarded_) {
        core_->schedule(core_->config().rewardSeconds, [me] {
            bool due = false;
            {
                std::lock_guard lock(me->mutex_);
                // Checked again when the timer fires: an ad closed early earns nothing, and one
                // already rewarded by a control is not rewarded twice.
                due = me->showing_ && !me->rewardGranted_;
            }
            // Called after the lock is released, because userReward takes the same non-recursive
            // mutex and would deadlock.
            if (due) {
                me->userReward(AdThread::Worker);
            }
        });
    }
    // A negative setting schedules no close, so the ad stays up until someone closes it.
    if (core_->config().autoCloseSeconds >= 0.0) {
        // Closes itself, but never before its countdown has granted the reward.
        double after =
            rewarded_ ? std::max(core_->config().autoCloseSeconds, core_->config().rewardSeconds)
                      : core_->config().autoCloseSeconds;
        core_->schedule(after, [me] { me->userClose(AdThread::Worker); });
    }
}

bool SimFullScreenAd::overlay(AdOverlay& out, float screenWidth, float screenHeight) const {
    if (!onScreen()) {
        return false;
    }
    describe(out, screenWidth, screenHeight);
    if (rewarded_) {
        out.rewarded = true;
        double now = core_->now();
        std::lock_guard lock(mutex_);
        out.rewardGranted = rewardGranted_;
        // Clamped at zero, since the clock can pass the reward time before the reward is granted,
        // as in manual mode.
        out.rewardCountdown = rewardGranted_ ? 0.0 : std::max(0.0, rewardAt_ - now);
    }
    return true;
}

bool SimFullScreenAd::userReward(AdThread thread) {
    if (!rewarded_ || !showing_) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // Set without looking at the old value, so a control can grant the reward again during the
        // same show; the timer does its own check beforehand.
        rewardGranted_ = true;
    }
    tellRewarded(thread, AdReward{core_->config().rewardType, core_->config().rewardAmount});
    return true;
}

}  // namespace gf
