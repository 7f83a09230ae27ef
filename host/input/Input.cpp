// Turns queued pointer events into one frame's pointer state.
#include "host/input/Input.h"

#include "host/core/Host.h"

namespace gf {

void Input::queuePointer(PointerPhase phase, Vec2 screen) {
    events_.push_back(Event{phase, screen});
    if (tap_ != nullptr) {
        tap_->pointerQueued(phase, screen);
    }
}

void Input::setAxis(const std::string& name, float value) {
    nextAxes_[name] = value;
    if (tap_ != nullptr) {
        tap_->axisSet(name, value);
    }
}

void Input::beginFrame() {
    if (wentUp_) {
        down_ = false;
    }
    wentDown_ = false;
    wentUp_ = false;
    // Moves apply at once; the first press or release ends this frame's share of the queue.
    while (!events_.empty()) {
        Event e = events_.front();
        if (e.phase == PointerPhase::Move) {
            position_ = e.position;
            events_.pop_front();
            continue;
        }
        if (e.phase == PointerPhase::Down && held_) {
            events_.pop_front();  // already down: a second press is only a move
            position_ = e.position;
            continue;
        }
        if (e.phase == PointerPhase::Up && !held_) {
            events_.pop_front();
            position_ = e.position;
            continue;
        }
        position_ = e.position;
        events_.pop_front();
        if (e.phase == PointerPhase::Down) {
            held_ = true;
            wentDown_ = true;
            down_ = true;
        } else {
            held_ = false;
            wentUp_ = true;
            down_ = false;
        }
        break;
    }
    axes_ = std::move(nextAxes_);
    nextAxes_.clear();
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

// The host's accessor lives with the service, so that core/ needs only its declaration.
Input& Host::input() {
    return requiredService<Input>("input");
}

}  // namespace gf
