// Turns SDL mouse and touch events into the engine's input: the left mouse button or the first
// finger on the screen is the primary pointer (positions in drawable pixels, origin top left);
// mouse or finger motion gives the "Mouse X" / "Mouse Y" axes and the wheel "Mouse ScrollWheel".
#pragma once

#include "host/core/Types.h"

union SDL_Event;

namespace gf {

class Input;

class DesktopInput {
  public:
    // Axis units follow the usual desktop convention: 0.1 per pixel of motion (y up), 0.1 per
    // wheel notch (away from the player is positive).
    static constexpr float kAxisPerPixel = 0.1f;
    static constexpr float kAxisPerNotch = 0.1f;

    void init(Input& input);
    void shutdown();
    // `windowSize` and `drawableSize` convert mouse coordinates (window units) to pixels.
    void beginFrame(Vec2 windowSize, Vec2 drawableSize);
    void handleEvent(const SDL_Event& event);
    void endFrame();  // hands this frame's axes to the engine

    // While blocked (a full-screen overlay is up) the engine gets no pointer and no axes; a
    // pointer it saw held is released for it. The pointer is still tracked for the overlay.
    void setBlocked(bool blocked);

    bool pointerHeld() const { return held_; }
    // What the UI sees: the pointer in pixels, and down when held or pressed since the last
    // frame (a click shorter than a frame still reaches the buttons).
    Vec2 pointerPixels() const { return last_; }
    bool pointerDownForUi() const { return held_ || pressedThisFrame_; }

  private:
    Vec2 mouseToPixels(int x, int y) const;
    void press(Vec2 at);
    void move(Vec2 at, Vec2 deltaPixels);
    void release(Vec2 at);

    Input* input_ = nullptr;
    Vec2 scale_{1.0f};
    Vec2 drawable_{1.0f};
    Vec2 motion_{0.0f};  // pixels this frame, y down
    float wheel_ = 0.0f;
    Vec2 last_{-1e7f};  // off screen until the pointer is first seen
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool blocked_ = false;
    bool fingerHeld_ = false;
    long long finger_ = 0;
};

}  // namespace gf
