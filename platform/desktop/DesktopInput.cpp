// Mouse and touch both drive the one primary pointer, so a phone and a desktop play alike.
#include "platform/desktop/DesktopInput.h"

#include <SDL.h>

#include "host/input/Input.h"

namespace gf {

// Clears any hold left from an earlier use. With held_ still set, the next SDL_FINGERDOWN would be
// ignored, as a finger is taken only when nothing is held.
void DesktopInput::init(Input& input) {
    input_ = &input;
    held_ = false;
    fingerHeld_ = false;
}

void DesktopInput::shutdown() {
    input_ = nullptr;
}

void DesktopInput::beginFrame(Vec2 windowSize, Vec2 drawableSize) {
    Vec2 scale = drawableSize / windowSize;
    // A held pointer stays where it is on the window when the drawable changes size under it (a
    // resize, the page's drawing scale), but its pixels move: otherwise the UI would see it
    // dragged off the button it holds, and the tap would be lost.
    if (held_ && scale != scale_) {
        Vec2 at = last_ / scale_ * scale;
        if (!blocked_ && input_ != nullptr) {
            input_->queuePointer(PointerPhase::Move, at);
        }
        last_ = at;
    }
    scale_ = scale;
    drawable_ = drawableSize;
    motion_ = Vec2{0.0f};
    wheel_ = 0.0f;
    pressedThisFrame_ = false;
}

Vec2 DesktopInput::mouseToPixels(int x, int y) const {
    return Vec2{static_cast<float>(x), static_cast<float>(y)} * scale_;
}

// The engine gets its Up only on the change to blocked, so repeated calls queue nothing more.
// held_ stays as it is, because the overlay still follows the real pointer.
void DesktopInput::setBlocked(bool blocked) {
    if (blocked && !blocked_ && held_ && input_ != nullptr) {
        input_->queuePointer(PointerPhase::Up, last_);
    }
    blocked_ = blocked;
}

// press, move and release use input_ unchecked: handleEvent, their only caller, has already turned
// away a null one.
void DesktopInput::press(Vec2 at) {
    held_ = true;
    pressedThisFrame_ = true;
    last_ = at;
    if (!blocked_) {
        input_->queuePointer(PointerPhase::Down, at);
    }
}

void DesktopInput::move(Vec2 at, Vec2 deltaPixels) {
    last_ = at;
    if (!blocked_) {
        motion_ += deltaPixels;
        input_->queuePointer(PointerPhase::Move, at);
    }
}

void DesktopInput::release(Vec2 at) {
    held_ = false;
    last_ = at;
    if (!blocked_) {
        input_->queuePointer(PointerPhase::Up, at);
    }
}

void DesktopInput::handleEvent(const SDL_Event& event) {
    if (input_ == nullptr) {
        return;
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event; taking both would press twice for one
            // tap.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                !fingerHeld_) {
                press(mouseToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Without a hold there is nothing to lift, as when losing focus has already released
            // the button.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                held_ && !fingerHeld_) {
                release(mouseToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && !fingerHeld_) {
                move(mouseToPixels(event.motion.x, event.motion.y),
                     Vec2{static_cast<float>(event.motion.xrel),
                          static_cast<float>(event.motion.yrel)} *
                         scale_);
            }
            break;
        case SDL_MOUSEWHEEL: {
            float notches = static_cast<float>(event.wheel.y);
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            if (!blocked_) {
                wheel_ += notches;
            }
            break;
        }
        case SDL_FINGERDOWN:
            // The first finger is the pointer; more fingers are ignored until it lifts.
            if (!held_) {
                fingerHeld_ = true;
                finger_ = static_cast<long long>(event.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so they scale by the
                // drawable size and not by scale_: 0.5 across 1600 pixels is 800.
                press(Vec2{event.tfinger.x, event.tfinger.y} * drawable_);
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerHeld_ && static_cast<long long>(event.tfinger.fingerId) == finger_) {
                move(Vec2{event.tfinger.x, event.tfinger.y} * drawable_,
                     Vec2{event.tfinger.dx, event.tfinger.dy} * drawable_);
            }
            break;
        case SDL_FINGERUP:
            if (fingerHeld_ && static_cast<long long>(event.tfinger.fingerId) == finger_) {
                fingerHeld_ = false;
                release(Vec2{event.tfinger.x, event.tfinger.y} * drawable_);
            }
            break;
        case SDL_WINDOWEVENT:
            // A pointer held while the window loses focus would never come up otherwise.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && held_) {
                fingerHeld_ = false;
                // The focus event carries no position, so the pointer comes up where it was last
                // seen.
                release(last_);
            }
            break;
        default:
            break;
    }
}

// Runs after the frame's events. Zeros are sent too, so an axis falls back to rest once motion
// stops. Moving 10 pixels down gives "Mouse Y" -1.0, since pixels count downwards and the axis
// upwards.
void DesktopInput::endFrame() {
    if (input_ == nullptr) {
        return;
    }
    input_->setAxis("Mouse X", motion_.x * kAxisPerPixel);
    input_->setAxis("Mouse Y", -motion_.y * kAxisPerPixel);
    input_->setAxis("Mouse ScrollWheel", wheel_ * kAxisPerNotch);
}

}  // namespace gf
