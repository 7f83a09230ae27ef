// The simulated network's clock, worker thread, pending loads and screen bookkeeping.
#include "platform/adsim/AdSimCore.h"

#include <algorithm>
#include <limits>

#include "platform/adsim/SimAdObject.h"

namespace gf {

namespace {

// Runs a simulated ad network on a clock: work queued by schedule() and notify() is taken in time
// order, then by sequence number, and run with the mutex released. With a worker thread, run()
// does this while advanceTo() wakes it and waits; without one, advanceTo() drains the queue itself
// through runDueHere(). A timed load goes into that queue with its outcome already drawn; a manual
// one stays in pending_ until resolveLoad() picks it. Methods whose names end in Locked expect the
// caller to hold mutex_.
thread_local const AdSimCore* workerOf = nullptr;

// Minus infinity is before any clock reading, so such an event is due at once and goes ahead of
// timed ones.
constexpr double kAtOnce = -std::numeric_limits<double>::infinity();
const std::string kTestUnitPrefix = "ca-app-pub-3940256099942544/";

bool isTestUnit(const std::string& unit) {
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    return unit.rfind(kTestUnitPrefix, 0) == 0;
}

bool unitMatches(const std::string& wanted, const std::string& unit) {
    return wanted.empty() || wanted == unit;
}

}  // namespace

AdSimCore::AdSimCore(AdSimConfig config)
    : config_(std::move(config)),
      rng_(config_.seed),
      start_(std::chrono::steady_clock::now()),
      notificationThread_(config_.notificationThread),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight) {}

std::shared_ptr<AdSimCore> AdSimCore::create(AdSimConfig config) {
    // The constructor is private, so make_shared cannot be used here.
    auto core = std::shared_ptr<AdSimCore>(new AdSimCore(std::move(config)));
    // The worker keeps the core alive until it has left its loop, even when the last other
    // holder lets go inside a notification.
    if (core->config_.workerThread) {
        // The captured pointer also means the destructor cannot run while the loop does:
        // shutdown() has to be called to end the worker.
        core->worker_ = std::thread([core] { core->run(); });
    }
    return core;
}

AdSimCore::~AdSimCore() {
    shutdown();
}

// Can be called again, as the destructor does after an explicit call: the thread is then no longer
// joinable.
void AdSimCore::shutdown() {
    std::vector<Event> dropped;
    std::vector<Pending> droppedLoads;
    {
        // Set under the mutex so that a thread which has just tested the flag and is about to
        // sleep cannot miss the wake-up below.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (worker_.joinable()) {
        if (onWorker()) {
            worker_.detach();  // called inside a notification: the loop ends when it returns
        } else {
            // Joined without the mutex, which the worker needs to finish its event and leave the
            // loop.
            worker_.join();
        }
    }
    {
        std::lock_guard lock(mutex_);
        dropped.swap(events_);
        droppedLoads.swap(pending_);
    }
    // `dropped` and `droppedLoads` hold ad objects and callbacks: they go here, unlocked.
}

// Compares with this core, not just with null, so a thread running another core's events does not
// count as this one's worker.
bool AdSimCore::onWorker() const {
    return workerOf == this;
}

// ---- clock and threads -------------------------------------------------------------------------

double AdSimCore::now() const {
    // The wall clock needs no lock: it reads only config_ and start_, which stay as constructed.
    if (config_.clock == AdSimClock::Wall) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    std::lock_guard lock(mutex_);
    return hostNow_;
}

double AdSimCore::clockLocked() const {
    return config_.clock == AdSimClock::Wall
               ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count()
               : hostNow_;
}

bool AdSimCore::dueLocked() const {
    double t = clockLocked();
    return std::any_of(events_.begin(), events_.end(), [t](const Event& e) { return e.when <= t; });
}

void AdSimCore::advanceTo(double seconds) {
    {
        std::lock_guard lock(mutex_);
        // Host time never runs backwards: after 2.0, a call with 1.5 leaves it at 2.0.
        hostNow_ = std::max(hostNow_, seconds);
        if (!busy_ && !dueLocked()) {
            return;  // nothing due: no need to wake the worker (this is every frame, mostly)
        }
    }
    if (!config_.workerThread) {
        runDueHere();
        return;
    }
    wake_.notify_all();
    waitIdle();
}

void AdSimCore::waitIdle() {
    if (onWorker() || !config_.workerThread) {
        return;  // the worker cannot wait for itself; without one, nothing runs meanwhile
    }
    std::unique_lock lock(mutex_);
    // busy_ is tested as well because a running event has already left the queue, so dueLocked()
    // alone would report idle too early.
    idle_.wait(lock, [this] { return stopping_ || (!busy_ && !dueLocked()); });
}

void AdSimCore::setNotificationThread(AdThread thread) {
    std::lock_guard lock(mutex_);
    notificationThread_ = thread;
}

AdThread AdSimCore::notificationThread() const {
    if (!manual()) {
        return AdThread::Worker;
    }
    std::lock_guard lock(mutex_);
    return notificationThread_;
}

// A negative delay counts as zero. On a clock at 1.0, a delay of 0.3 makes the event due at 1.3.
// Once shutdown has begun, fn is dropped without being run.
void AdSimCore::schedule(double delay, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        events_.push_back(Event{clockLocked() + std::max(delay, 0.0), nextSeq_++, std::move(fn)});
    }
    wake_.notify_all();
}

// A direct call happens before this method returns and without the mutex, so fn may call back into
// the core. A queued one waits for the worker or, without a worker thread, for the next
// advanceTo().
void AdSimCore::notify(AdThread thread, std::function<void()> fn) {
    if (thread == AdThread::Main || onWorker()) {
        fn();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        events_.push_back(Event{kAtOnce, nextSeq_++, std::move(fn)});
    }
    wake_.notify_all();
}

// Scans the whole list, as events_ is kept in insertion order, not by time. Of two events due at
// 1.3 with numbers 4 and 5, number 4 wins.
std::vector<AdSimCore::Event>::iterator AdSimCore::nextEventLocked() {
    auto next = events_.end();
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (next == events_.end() || it->when < next->when ||
            (it->when == next->when && it->seq < next->seq)) {
            next = it;
        }
    }
    return next;
}

// Returns with the lock held again, but fn may have queued more events meanwhile, so iterators
// into events_ must be fetched afresh.
void AdSimCore::runEventLocked(std::unique_lock<std::mutex>& lock,
                               std::vector<Event>::iterator next) {
    // Moved out before the erase, which destroys the queue's own entry.
    std::function<void()> fn = std::move(next->fn);
    events_.erase(next);
    busy_ = true;
    lock.unlock();
    fn();
    fn = nullptr;  // what it holds goes unlocked too
    lock.lock();
    busy_ = false;
}

void AdSimCore::runDueHere() {
    // Notifications run as they would on the worker, so they see themselves there.
    const AdSimCore* outer = workerOf;
    // With this set, notify() calls made by an event run directly and waitIdle() returns at once.
    // The former value is put back at the end, so a call nested in another core's event leaves
    // that one's mark intact.
    workerOf = this;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Looked up anew each round, so an event queued by the previous one also runs in this call
        // if it is due.
        auto next = nextEventLocked();
        if (next == events_.end() || next->when > clockLocked()) {
            break;
        }
        runEventLocked(lock, next);
    }
    workerOf = outer;
}

// The mutex is held except while an event runs or the thread sleeps, so nothing can be queued
// unnoticed between the check and the wait.
void AdSimCore::run() {
    workerOf = this;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        double t = clockLocked();
        auto next = nextEventLocked();
        if (next != events_.end() && next->when <= t) {
            runEventLocked(lock, next);
            idle_.notify_all();
            continue;
        }
        idle_.notify_all();
        // Only wall time passes by itself and gives a moment to wake at. Host time moves through
        // advanceTo(), which notifies, so there the wait has no deadline. An early wake-up does no
        // harm, since the loop checks again.
        if (next != events_.end() && config_.clock == AdSimClock::Wall) {
            auto wakeAt = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(next->when));
            wake_.wait_until(lock, wakeAt);
        } else {
            wake_.wait(lock);
        }
    }
}

// ---- loads -------------------------------------------------------------------------------------

AdError AdSimCore::failureError(AdFailure failure, const std::string& unit) {
    if (failure == AdFailure::NetworkError) {
        return AdError{2, "network error for ad unit " + unit};
    }
    return AdError{3, "no fill for ad unit " + unit};
}

// Draws lie in [0, 1), so an error rate of 0 gives no random errors and a fill rate of 1 fills
// each load that gets that far. Skipped draws leave rng_ untouched, so the settings and the units
// requested also shape the later sequence for a given seed.
std::optional<AdError> AdSimCore::drawOutcomeLocked(const std::string& unit) {
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    if (config_.networkDown || draw(rng_) < config_.networkErrorRate) {
        return failureError(AdFailure::NetworkError, unit);
    }
    if (!isTestUnit(unit) && draw(rng_) >= config_.fillRate) {
        return failureError(AdFailure::NoFill, unit);
    }
    return std::nullopt;
}

void AdSimCore::beginLoad(AdOverlay::Kind kind, const std::string& unit, const AdRequest& request,
                          std::weak_ptr<void> owner, LoadFinish finish) {
    // Noted now because an empty weak_ptr also reads as expired: later on, a load begun without an
    // owner would look like one whose owner has gone.
    bool hasOwner = !owner.expired();
    std::optional<AdError> outcome;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        requests_.push_back(AdRequestRecord{kind, unit, request});
        if (manual()) {
            pending_.push_back(
                Pending{nextSeq_++, kind, unit, std::move(owner), hasOwner, std::move(finish)});
            return;
        }
        // Drawn under the mutex, which guards rng_. The lock ends before schedule(), which takes
        // the same non-recursive mutex.
        outcome = drawOutcomeLocked(unit);
    }
    schedule(config_.latencySeconds,
             [owner = std::move(owner), hasOwner, finish = std::move(finish), outcome] {
                 // The owner may have gone during the latency; its finish is then not called.
                 if (hasOwner && owner.expired()) {
                     return;
                 }
                 finish(outcome);
             });
}

bool AdSimCore::resolveLoad(const std::string& unit, std::optional<AdFailure> failure,
                            AdThread thread) {
    std::optional<Pending> taken;
    // Declared outside the locked block, so dead loads and their callbacks are destroyed after the
    // mutex is released.
    std::vector<Pending> expired;
    {
        std::lock_guard lock(mutex_);
        auto isDead = [](const Pending& p) { return p.hasOwner && p.owner.expired(); };
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (isDead(*it)) {
                expired.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        // Loads are appended as they begin, so the first match is the oldest.
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const Pending& p) { return unitMatches(unit, p.unit); });
        if (it == pending_.end()) {
            return false;
        }
        taken = std::move(*it);
        pending_.erase(it);
    }
    std::optional<AdError> error;
    if (failure) {
        error = failureError(*failure, taken->unit);
    }
    // The owner is checked again when this runs, as it may go while the notification is queued.
    notify(thread, [p = std::move(*taken), error] {
        if (p.hasOwner && p.owner.expired()) {
            return;
        }
        p.finish(error);
    });
    return true;
}

void AdSimCore::cancelLoads(const void* owner) {
    std::vector<Pending> removed;  // declared first: destroyed after the lock is released
    std::lock_guard lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto locked = it->owner.lock();
        // Also clears loads whose owner has already gone. Loads begun without an owner stay.
        if (it->hasOwner && (locked == nullptr || locked.get() == owner)) {
            removed.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

// Loads of expired owners may still sit in the list, so they are left out of the count here.
std::size_t AdSimCore::pendingLoads(const std::string& unit) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(), [&](auto& p) {
        return unitMatches(unit, p.unit) && !(p.hasOwner && p.owner.expired());
    }));
}

std::vector<AdRequestRecord> AdSimCore::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// ---- screen ------------------------------------------------------------------------------------

void AdSimCore::addObject(const std::shared_ptr<SimAdObject>& object) {
    std::lock_guard lock(mutex_);
    // Dead entries are swept on each addition, which keeps the list from growing with every ad
    // ever made.
    std::erase_if(objects_, [](const auto& w) { return w.expired(); });
    objects_.push_back(object);
}

std::vector<std::shared_ptr<SimAdObject>> AdSimCore::objects() const {
    std::vector<std::shared_ptr<SimAdObject>> out;
    std::lock_guard lock(mutex_);
    for (const auto& w : objects_) {
        if (auto s = w.lock()) {
            out.push_back(std::move(s));
        }
    }
    return out;
}

void AdSimCore::open(const std::shared_ptr<SimAdObject>& object) {
    std::lock_guard lock(mutex_);
    open_.push_back(object);
}

// Removes each entry of the object, so one call is enough even if it was opened twice, and drops
// expired entries too.
void AdSimCore::closed(const SimAdObject* object) {
    std::lock_guard lock(mutex_);
    std::erase_if(open_, [object](const auto& w) {
        auto s = w.lock();
        return s == nullptr || s.get() == object;
    });
}

std::vector<std::shared_ptr<SimAdObject>> AdSimCore::openObjects() const {
    std::vector<std::shared_ptr<SimAdObject>> out;
    std::lock_guard lock(mutex_);
    for (const auto& w : open_) {
        if (auto s = w.lock()) {
            out.push_back(std::move(s));
        }
    }
    return out;
}

// Works on the strong pointers from openObjects(), so fullScreen() is called without the mutex and
// no object can vanish during the loop.
bool AdSimCore::fullScreenOpen() const {
    for (const auto& o : openObjects()) {
        if (o->fullScreen()) {
            return true;
        }
    }
    return false;
}

void AdSimCore::setScreenSize(float width, float height) {
    std::lock_guard lock(mutex_);
    screenWidth_ = width;
    screenHeight_ = height;
}

// Both values are read under one lock, so a width never comes paired with the height of another
// setScreenSize() call.
void AdSimCore::screenSize(float& width, float& height) const {
    std::lock_guard lock(mutex_);
    width = screenWidth_;
    height = screenHeight_;
}

}  // namespace gf
