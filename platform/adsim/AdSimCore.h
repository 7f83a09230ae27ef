// The shared inside of the simulated ad network: its clock, its worker thread (or, without one,
// the caller of advanceTo) with the queue of timed events, the pending loads, the ad objects it
// made and the ones open on screen. The ad objects keep it alive; AdSimulator shuts the worker down
// when it goes.
//
// Locking: the core's mutex is a leaf. Nothing is called back while it is held; std::functions
// taken out of its containers are run and destroyed outside it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/adsdk/AdError.h"
#include "host/adsdk/AdRequest.h"
#include "platform/adsim/AdOverlay.h"
#include "platform/adsim/AdSimConfig.h"

namespace gf {

class SimAdObject;

struct AdRequestRecord {
    AdOverlay::Kind kind;
    std::string unit;
    AdRequest request;
};

class AdSimCore {
  public:
    using LoadFinish = std::function<void(std::optional<AdError>)>;

    static std::shared_ptr<AdSimCore> create(AdSimConfig config);
    ~AdSimCore();
    AdSimCore(const AdSimCore&) = delete;
    AdSimCore& operator=(const AdSimCore&) = delete;

    // Stops the worker (waiting for a notification in progress) and drops every queued event.
    void shutdown();

    const AdSimConfig& config() const { return config_; }
    bool manual() const { return config_.mode == AdSimMode::Manual; }

    // --- clock and threads ---
    double now() const;
    void advanceTo(double seconds);  // Host clock: delivers what became due, returns when done
    void waitIdle();                 // returns when no due event is queued or running
    void setNotificationThread(AdThread thread);
    AdThread notificationThread() const;  // Worker in timed mode
    bool onWorker() const;
    // Runs fn on the worker once `delay` seconds of the clock have passed.
    void schedule(double delay, std::function<void()> fn);
    // Runs fn where a notification of `thread` comes from: at once on this thread (Main, or
    // Worker when already on it), else as soon as the worker gets to it.
    void notify(AdThread thread, std::function<void()> fn);

    // --- loads ---
    // Starts a load for `owner` (expired owners' loads are dropped). Timed: it finishes after the
    // latency with an outcome drawn now. Manual: it waits for resolveLoad.
    void beginLoad(AdOverlay::Kind kind, const std::string& unit, const AdRequest& request,
                   std::weak_ptr<void> owner, LoadFinish finish);
    // The oldest pending load (of `unit`, or of any when empty) finishes: filled when `failure`
    // is empty. False when there is none.
    bool resolveLoad(const std::string& unit, std::optional<AdFailure> failure, AdThread thread);
    void cancelLoads(const void* owner);
    std::size_t pendingLoads(const std::string& unit) const;
    std::vector<AdRequestRecord> requests() const;
    static AdError failureError(AdFailure failure, const std::string& unit);

    // --- screen ---
    void addObject(const std::shared_ptr<SimAdObject>& object);
    std::vector<std::shared_ptr<SimAdObject>> objects() const;  // live ones, creation order
    void open(const std::shared_ptr<SimAdObject>& object);      // shown full-screen, tapped banner
    void closed(const SimAdObject* object);
    std::vector<std::shared_ptr<SimAdObject>> openObjects() const;  // in opening order
    bool fullScreenOpen() const;
    void setScreenSize(float width, float height);
    void screenSize(float& width, float& height) const;

  private:
    explicit AdSimCore(AdSimConfig config);
    struct Event {
        double when;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    struct Pending {
        std::uint64_t seq;
        AdOverlay::Kind kind;
        std::string unit;
        std::weak_ptr<void> owner;
        bool hasOwner;
        LoadFinish finish;
    };
    void run();
    void runDueHere();  // the worker's loop body on the calling thread, until nothing is due
    double clockLocked() const;
    std::vector<Event>::iterator nextEventLocked();  // earliest, then oldest; end() if none
    // Takes `next` out of the queue and runs it with the lock released.
    void runEventLocked(std::unique_lock<std::mutex>& lock, std::vector<Event>::iterator next);
    bool dueLocked() const;
    std::optional<AdError> drawOutcomeLocked(const std::string& unit);

    const AdSimConfig config_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Event> events_;
    std::vector<Pending> pending_;
    std::vector<AdRequestRecord> requests_;
    std::vector<std::weak_ptr<SimAdObject>> objects_;
    std::vector<std::weak_ptr<SimAdObject>> open_;
    std::mt19937 rng_;
    std::uint64_t nextSeq_ = 1;
    double hostNow_ = 0.0;
    std::chrono::steady_clock::time_point start_;
    AdThread notificationThread_;
    float screenWidth_;
    float screenHeight_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace gf
