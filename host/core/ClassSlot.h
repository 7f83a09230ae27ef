// ClassSlot<T>: a class-wide slot (a static member) that names the one object of its class that
// serves the run. The first object to claim it holds it and later claimers are ignored; an owner
// that is destroyed reads as none; and the slot is empty when the run ends, so that the next run
// in the same process starts as a new process would. Callers read it as they read a Ref<T>.
#pragma once

#include <functional>

#include "host/core/Ref.h"

namespace gf {

class Entity;
class Host;

// Has `host` empty the slot at `key` when its run ends (the slot's own teardown).
void emptyClassSlotWhenRunEnds(Host& host, const void* key, std::function<void()> empty);
// The holder's entity survives scene loads; a later claimer's entity is destroyed.
void keepForRunOrLeave(Host& host, Entity& entity, bool holds);

template <class T>
class ClassSlot {
  public:
    // Called by an owner when it is created. True when `owner` holds the slot (it was empty),
    // false when an earlier owner still does. Either way the slot is emptied when owner's run ends.
    bool claim(T& owner) {
        emptyClassSlotWhenRunEnds(owner.host(), this, [this] { held_.reset(); });
        if (!held_) {
            held_ = &owner;
        }
        return held_.get() == &owner;
    }
    // For an owner that serves the whole run (a sound table, a burst, a fade): as claim(), and
    // the holder's entity survives scene loads while a later claimer leaves with its entity.
    bool claimForRun(T& owner) {
        const bool holds = claim(owner);
        keepForRunOrLeave(owner.host(), owner.entity(), holds);
        return holds;
    }
    // Empties the slot now (for a class that ends its class-wide state itself).
    void reset() { held_.reset(); }

    T* get() const { return held_.get(); }
    T* operator->() const { return held_.get(); }
    T& operator*() const { return *held_.get(); }
    explicit operator bool() const { return static_cast<bool>(held_); }
    bool isNone() const { return held_.isNone(); }
    Handle handle() const { return held_.handle(); }

  private:
    Ref<T> held_;
};

}  // namespace gf
