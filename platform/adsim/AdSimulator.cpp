// The simulated ad network: the AdSdk factories, the controls and the screen queries.
#include "platform/adsim/AdSimulator.h"

#include "platform/adsim/SimBannerView.h"
#include "platform/adsim/SimInterstitialAd.h"
#include "platform/adsim/SimRewardedAd.h"
#include "platform/adsim/SimRewardedInterstitialAd.h"

namespace gf {

// Forwards the SDK calls and the manual controls to one shared core, which holds the clock, the
// pending loads and the lists of ad objects. Ads created here keep a pointer to that core and are
// registered with it, which is how the controls and screen queries find them later. Those walk the
// core's lists and ask each object in turn, so the objects decide for themselves whether a close,
// reward or tap applies. Taps search all registered objects, while closes and rewards search just
// the open ones.
AdSimulator::AdSimulator(AdSimConfig config) : core_(AdSimCore::create(std::move(config))) {}

// The ad objects share ownership of the core, so it can outlive the simulator; dropping the
// pointer alone would not stop it, hence the explicit shutdown.
AdSimulator::~AdSimulator() {
    core_->shutdown();
}

// Controls called without a thread follow the core's current setting, so a later
// setNotificationThread changes them too.
AdThread AdSimulator::threadOr(std::optional<AdThread> thread) const {
    return thread ? *thread : core_->notificationThread();
}

// ---- AdSdk -------------------------------------------------------------------------------------

void AdSimulator::initialize(InitializationCallback onComplete) {
    auto done = [onComplete = std::move(onComplete)] {
        AdInitializationStatus status;
        status.adapterReady["adsim"] = true;
        if (onComplete) {
            onComplete(status);
        }
    };
    // Manual mode reports initialization straight away, because no control exists to finish it;
    // otherwise it arrives after the same latency setting, on the core's schedule.
    if (core_->manual()) {
        core_->notify(core_->notificationThread(), std::move(done));
    } else {
        core_->schedule(core_->config().latencySeconds, std::move(done));
    }
}

std::shared_ptr<BannerView> AdSimulator::createBannerView(const std::string& unitId, AdSize size,
                                                          AdPosition position) {
    auto view = std::make_shared<SimBannerView>(core_, unitId, size, position);
    // An ad that is not registered would still load, but the controls, overlays and isOnScreen
    // could not find it.
    core_->addObject(view);
    return view;
}

std::shared_ptr<InterstitialAd> AdSimulator::createInterstitialAd(const std::string& unitId) {
    auto ad = std::make_shared<SimInterstitialAd>(core_, unitId);
    core_->addObject(ad);
    return ad;
}

std::shared_ptr<RewardedAd> AdSimulator::createRewardedAd(const std::string& unitId) {
    auto ad = std::make_shared<SimRewardedAd>(core_, unitId);
    core_->addObject(ad);
    return ad;
}

void AdSimulator::loadRewardedInterstitialAd(const std::string& unitId, const AdRequest& request,
                                             RewardedInterstitialLoadCallback onComplete) {
    // The callback is handed to the core itself, so it holds the core weakly; a strong pointer
    // would let a waiting load keep its own core alive.
    std::weak_ptr<AdSimCore> weakCore = core_;
    // No ad object exists yet, so the owner argument is empty; the other kinds pass a weak pointer
    // to the ad that is loading.
    core_->beginLoad(
        AdOverlay::Kind::RewardedInterstitial, unitId, request, {},
        [weakCore, unitId, onComplete = std::move(onComplete)](std::optional<AdError> error) {
            auto core = weakCore.lock();
            if (core == nullptr || !onComplete) {
                return;
            }
            if (error) {
                onComplete(nullptr, error);
                return;
            }
            // The ad is made only once the load has filled, and registered before the game
            // receives it, so a show from inside the callback already finds it in the core's list.
            auto ad = std::make_shared<SimRewardedInterstitialAd>(core, unitId);
            core->addObject(ad);
            onComplete(ad, std::nullopt);
        });
}

// ---- clock -------------------------------------------------------------------------------------

void AdSimulator::advanceTo(double seconds) {
    core_->advanceTo(seconds);
}

void AdSimulator::waitIdle() {
    core_->waitIdle();
}

void AdSimulator::setScreenSize(float width, float height) {
    core_->setScreenSize(width, height);
}

// ---- controls ----------------------------------------------------------------------------------

bool AdSimulator::completeLoad(const std::string& unit, std::optional<AdThread> thread) {
    // An empty failure means the load fills; failLoad takes the same path with a reason.
    return core_->resolveLoad(unit, std::nullopt, threadOr(thread));
}

bool AdSimulator::failLoad(const std::string& unit, AdFailure failure,
                           std::optional<AdThread> thread) {
    return core_->resolveLoad(unit, failure, threadOr(thread));
}

bool AdSimulator::close(const std::string& unit, std::optional<AdThread> thread) {
    for (const auto& o : core_->openObjects()) {
        // An object that refuses the close is passed over and the search goes on, so true means
        // something really closed.
        if ((unit.empty() || o->unit() == unit) && o->userClose(threadOr(thread))) {
            return true;
        }
    }
    return false;
}

bool AdSimulator::reward(const std::string& unit, std::optional<AdThread> thread) {
    for (const auto& o : core_->openObjects()) {
        // Kinds without a reward refuse here. With a tapped banner opened first and a rewarded ad
        // after it, an empty unit skips the banner and rewards the second.
        if ((unit.empty() || o->unit() == unit) && o->userReward(threadOr(thread))) {
            return true;
        }
    }
    return false;
}

bool AdSimulator::tapBanner(const std::string& unit, std::optional<AdThread> thread) {
    // An untapped banner is not in the open list yet, so this goes through all objects; hidden,
    // unfilled and already tapped banners refuse and the next one is tried.
    for (const auto& o : core_->objects()) {
        if ((unit.empty() || o->unit() == unit) && o->userTap(threadOr(thread))) {
            return true;
        }
    }
    return false;
}

void AdSimulator::setNotificationThread(AdThread thread) {
    core_->setNotificationThread(thread);
}

std::size_t AdSimulator::pendingLoads(const std::string& unit) const {
    return core_->pendingLoads(unit);
}

std::vector<AdRequestRecord> AdSimulator::requests() const {
    return core_->requests();
}

// ---- screen ------------------------------------------------------------------------------------

std::vector<AdOverlay> AdSimulator::overlays() const {
    float w = 0.0f;
    float h = 0.0f;
    core_->screenSize(w, h);
    std::vector<AdOverlay> out;
    // Two passes fix the drawing order: banners first, so that a full-screen ad later in the list
    // covers them.
    for (const auto& o : core_->objects()) {
        AdOverlay overlay;
        // A hidden or unfilled banner returns false and leaves no entry.
        if (!o->fullScreen() && o->overlay(overlay, w, h)) {
            out.push_back(std::move(overlay));
        }
    }
    for (const auto& o : core_->openObjects()) {
        AdOverlay overlay;
        if (o->fullScreen() && o->overlay(overlay, w, h)) {
            out.push_back(std::move(overlay));
        }
    }
    return out;
}

bool AdSimulator::blocksInput() const {
    return core_->fullScreenOpen();
}

bool AdSimulator::closeOverlay(std::uint64_t id) {
    for (const auto& o : core_->openObjects()) {
        // A tapped banner is in the open list as well; the full-screen test keeps its id from
        // closing it here.
        if (o->id() == id && o->fullScreen()) {
            return o->userClose(core_->notificationThread());
        }
    }
    return false;
}

bool AdSimulator::tapOverlay(std::uint64_t id) {
    for (const auto& o : core_->objects()) {
        // Ids are unique, so the search ends at the match; a full-screen ad's id gives false,
        // since the base userTap refuses.
        if (o->id() == id) {
            return o->userTap(core_->notificationThread());
        }
    }
    return false;
}

bool AdSimulator::isOnScreen(const void* ad) const {
    if (ad == nullptr) {
        return false;
    }
    for (const auto& o : core_->objects()) {
        // Compares with key(), not with the object's own address: an ad has several base classes,
        // and the interface pointer the game holds can differ from the SimAdObject pointer.
        if (o->key() == ad) {
            return o->onScreen();
        }
    }
    return false;
}

}  // namespace gf
