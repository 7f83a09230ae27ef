// Runs timed sequences and delayed calls. Both resume in frame step 5, in the order they were
// started, on the first frame whose time has reached their wake time; a sequence or call whose
// owner is gone is dropped (its coroutine frame destroyed, never resumed).
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Ref.h"
#include "host/core/Sequence.h"

namespace gf {

class Component;

class Scheduler {
  public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `sequence` now up to its first wait; `now` is the host's time since start.
    void start(Object& owner, Sequence sequence, double now);
    void invoke(Component& owner, std::string op, float seconds, double now);
    // Frame step 5: resumes what was due at the start of the pass, in start order.
    void resumeDue(double now);
    // Drops everything whose owner is gone (called after the end-of-frame destructions).
    void purgeDead();
    void clear();

    std::size_t runningCount() const { return sequences_.size(); }
    std::size_t pendingCallCount() const { return calls_.size(); }

  private:
    struct Running {
        Ref<Object> owner;
        Sequence::Handle handle;
        double wakeAt;
    };
    struct Call {
        Ref<Component> owner;
        std::string op;
        double wakeAt;
    };
    // Resumes once; keeps it if it waits again. Returns false when it finished.
    static bool step(Running& r, double now);

    void resumeDueSequences(double now);
    void resumeDueCalls(double now);
    double earliest_ = std::numeric_limits<double>::infinity();  // no sequence wakes before
    std::vector<Running> sequences_;
    std::vector<Call> calls_;
};

}  // namespace gf
