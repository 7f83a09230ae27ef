// Timed sequences and delayed calls, resumed in frame step 5.
#include "host/core/Scheduler.h"

#include <algorithm>
#include <limits>

#include "host/core/Component.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"

namespace gf {

namespace {
// Frame times add up in floating point: 36 frames of 1/60 s can land a hair below 0.6 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    clear();
}

bool Scheduler::step(Running& r, double now) {
    r.handle.resume();
    if (r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        return false;
    }
    r.wakeAt = now + r.handle.promise().pendingWait;
    return true;
}

void Scheduler::start(Object& owner, Sequence sequence, double now) {
    Sequence::Handle h = sequence.release();
    if (!h) {
        return;
    }
    Running r{Ref<Object>(&owner), h, now};
    if (step(r, now)) {
        sequences_.push_back(r);
        earliest_ = std::min(earliest_, r.wakeAt);
    }
}

void Scheduler::invoke(Component& owner, std::string op, float seconds, double now) {
    calls_.push_back(Call{Ref<Component>(&owner), std::move(op), now + seconds});
}

void Scheduler::resumeDue(double now) {
    // Only what existed when the pass began: a sequence started by a resumed one waits for its
    // own wake time, even a wait of 0 (then it runs in the next frame). Most frames wake nobody:
    // then the pass is skipped (a sequence whose owner went is freed at the end of the frame all
    // the same, by purgeDead).
    if (earliest_ <= now + kTimeSlack) {
        resumeDueSequences(now);
    }
    resumeDueCalls(now);
}

void Scheduler::resumeDueSequences(double now) {
    std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!sequences_[i].handle) {
            continue;
        }
        if (!sequences_[i].owner) {
            sequences_[i].handle.destroy();
            sequences_[i].handle = {};
            continue;
        }
        if (sequences_[i].wakeAt > now + kTimeSlack) {
            continue;
        }
        Running r = sequences_[i];  // resuming may append and reallocate the vector
        bool alive = step(r, now);
        sequences_[i] = alive ? r : Running{};
    }
    std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
    earliest_ = std::numeric_limits<double>::infinity();
    for (const Running& r : sequences_) {
        earliest_ = std::min(earliest_, r.wakeAt);
    }
}

void Scheduler::resumeDueCalls(double now) {
    if (calls_.empty()) {
        return;
    }
    std::size_t callCount = calls_.size();
    std::vector<Call> due;
    std::vector<Call> later;
    for (std::size_t i = 0; i < callCount; ++i) {
        (calls_[i].wakeAt <= now + kTimeSlack ? due : later).push_back(calls_[i]);
    }
    for (std::size_t i = callCount; i < calls_.size(); ++i) {
        later.push_back(calls_[i]);
    }
    calls_ = std::move(later);
    for (const Call& c : due) {
        Component* comp = c.owner.get();
        if (comp == nullptr) {
            continue;
        }
        const TypeInfo* info = comp->typeInfo();
        if (info == nullptr && comp->attached()) {
            info = comp->host().types().typeOf(*comp);
        }
        const OpInfo* op = info != nullptr ? info->op(c.op) : nullptr;
        if (op == nullptr) {
            if (comp->host_ != nullptr) {
                comp->host().log().warning("scheduler: no operation " + c.op + " to call later");
            }
            continue;
        }
        op->call(*comp, {});
    }
}

void Scheduler::purgeDead() {
    for (Running& r : sequences_) {
        if (r.handle && !r.owner) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    std::erase_if(sequences_, [](const Running& r) { return !r.handle; });
    std::erase_if(calls_, [](const Call& c) { return !c.owner; });
}

void Scheduler::clear() {
    for (Running& r : sequences_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    sequences_.clear();
    calls_.clear();
    earliest_ = std::numeric_limits<double>::infinity();
}

}  // namespace gf
