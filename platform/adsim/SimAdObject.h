// Base of the simulated network's ad objects: the unit, the kind, the core they belong to, and
// what the screen and the controls ask of every kind (is it up, close it, reward it, tap it).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/adsim/AdOverlay.h"
#include "platform/adsim/AdSimCore.h"

namespace gf {

class SimAdObject : public std::enable_shared_from_this<SimAdObject> {
  public:
    SimAdObject(std::shared_ptr<AdSimCore> core, AdOverlay::Kind kind, std::string unit);
    virtual ~SimAdObject() = default;
    SimAdObject(const SimAdObject&) = delete;
    SimAdObject& operator=(const SimAdObject&) = delete;

    AdOverlay::Kind kind() const { return kind_; }
    const std::string& unit() const { return unit_; }
    std::uint64_t id() const { return id_; }
    bool fullScreen() const;
    // The ad SDK interface object this is, as the game holds it (for "is this one on screen").
    virtual const void* key() const = 0;

    virtual bool onScreen() const = 0;
    // Fills `out` with what is on screen; false when nothing is.
    virtual bool overlay(AdOverlay& out, float screenWidth, float screenHeight) const = 0;
    // The user closes what is open (a full-screen ad, a tapped banner). False if nothing was.
    virtual bool userClose(AdThread thread) = 0;
    virtual bool userReward(AdThread /*thread*/) { return false; }
    virtual bool userTap(AdThread /*thread*/) { return false; }

  protected:
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    std::string label() const;
    // The parts of an overlay every kind shares; a full-screen kind covers the whole screen.
    void describe(AdOverlay& out, float screenWidth, float screenHeight) const;

    // Calls one of a listener's notifications, when the game gave it one.
    template <class Notification, class... Args>
    static void tell(const Notification& notification, const Args&... args) {
        if (notification) {
            notification(args...);
        }
    }
    // What a kind tells its listener when it opens and when it closes (on the notification
    // thread, and only while the ad is not destroyed).
    virtual void tellOpened() {}
    virtual void tellClosed() = 0;
    // The core holds this as open (a full-screen ad shown, a banner tapped) and the kind hears
    // "opened" on `thread`.
    void openOnScreen(AdThread thread);
    // Closes what `up` says is open: the core lets go and the kind hears "closed" on `thread`.
    // False when nothing was open.
    bool closeFromScreen(std::atomic<bool>& up, AdThread thread);
    // Starts a load on the network (none once the ad is destroyed). When it ends the ad is marked
    // loaded and the listener's loaded or failed-to-load notification runs, read from the ad at
    // that moment; an ad gone or destroyed meanwhile hears nothing.
    template <class Ad>
    void startLoad(const AdRequest& request) {
        if (destroyed_) {
            return;  // a destroyed ad loads nothing more
        }
        std::weak_ptr<Ad> weak = self<Ad>();
        core_->beginLoad(kind(), unit(), request, weak, [weak](std::optional<AdError> error) {
            auto ad = weak.lock();
            if (ad == nullptr || ad->destroyed_) {
                return;
            }
            auto l = ad->listener();
            if (!error) {
                ad->loaded_ = true;
                if (l.onAdLoaded) {
                    l.onAdLoaded();
                }
            } else if (l.onAdFailedToLoad) {
                l.onAdFailedToLoad(*error);
            }
        });
    }

    std::shared_ptr<AdSimCore> core_;
    mutable std::mutex mutex_;  // guards the subclass's non-atomic state
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> loaded_{false};  // filled and not yet shown

  private:
    AdOverlay::Kind kind_;
    std::string unit_;
    std::uint64_t id_;
};

}  // namespace gf
