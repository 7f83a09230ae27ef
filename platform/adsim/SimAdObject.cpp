// Shared parts of the simulated ad objects.
#include "platform/adsim/SimAdObject.h"

namespace gf {

namespace {
// Gives each simulated ad its identity and the common steps for opening and closing. A subclass
// keeps its own "up" flag and passes it in; this code updates the core's open list and queues the
// matching notification. The counter is atomic because ads can be created on different threads,
// such as a rewarded interstitial made inside its load callback.
std::atomic<std::uint64_t> nextId{1};
}

SimAdObject::SimAdObject(std::shared_ptr<AdSimCore> core, AdOverlay::Kind kind, std::string unit)
    : core_(std::move(core)), kind_(kind), unit_(std::move(unit)), id_(nextId++) {}

bool SimAdObject::fullScreen() const {
    return kind_ != AdOverlay::Kind::Banner && kind_ != AdOverlay::Kind::MediumBanner;
}

void SimAdObject::describe(AdOverlay& out, float screenWidth, float screenHeight) const {
    out.id = id();
    out.kind = kind();
    out.unit = unit();
    out.label = label();
    if (fullScreen()) {
        out.x = 0.0f;
        out.y = 0.0f;
        out.width = screenWidth;
        out.height = screenHeight;
        out.fullScreen = true;
    }
}

void SimAdObject::openOnScreen(AdThread thread) {
    auto me = shared_from_this();
    core_->open(me);
    core_->notify(thread, [me] {
        // The strong pointer keeps the ad alive until this runs, but the game may destroy it in
        // between, so the flag is read at delivery.
        if (!me->destroyed_) {
            me->tellOpened();
        }
    });
}

bool SimAdObject::closeFromScreen(std::atomic<bool>& up, AdThread thread) {
    // The exchange lets exactly one caller win when a timer and the user close the same ad, so
    // "closed" is told once per opening.
    if (!up.exchange(false)) {
        return false;
    }
    auto me = shared_from_this();
    // The core lets go before the notification is queued, so the listener hears "closed" when this
    // ad is no longer held as open.
    core_->closed(this);
    core_->notify(thread, [me] {
        if (!me->destroyed_) {
            me->tellClosed();
        }
    });
    return true;
}

std::string SimAdObject::label() const {
    switch (kind_) {
        case AdOverlay::Kind::Banner:
            return "Test Ad: banner";
        case AdOverlay::Kind::MediumBanner:
            return "Test Ad: medium banner";
        case AdOverlay::Kind::Interstitial:
            return "Test Ad: interstitial";
        case AdOverlay::Kind::Rewarded:
            return "Test Ad: rewarded video";
        case AdOverlay::Kind::RewardedInterstitial:
            return "Test Ad: rewarded interstitial";
    }
    return "Test Ad";
}

}  // namespace gf
