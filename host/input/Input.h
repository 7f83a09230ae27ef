// host/input/: the input state that a back end fills at the start of each frame. Stands on core/
// only.
//
// Input state of one frame: the primary pointer and named axes. Back ends queue events at any
// time; beginFrame() turns them into this frame's state. The pointer counts as down in the frame
// in which it went down and not in the frame in which it went up. At most one press or release
// is taken per frame, so a press and release between two frames still give a press frame and a
// release frame. Axes hold their value for one frame.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "host/core/Service.h"
#include "host/core/Types.h"
#include "host/input/InputTap.h"

namespace gf {

// A service of the host (host.input()), added by installBuiltinServices.
class Input : public Service {
  public:
    using TypeSelf = Input;
    using TypeBase = Service;

    // Back-end side.
    void queuePointer(PointerPhase phase, Vec2 screen);
    void setAxis(const std::string& name, float value);  // for the next frame only
    void beginFrame();
    void onBeginFrame(Host&) override { beginFrame(); }
    // Sees every pointer event and axis value as a back end feeds it (null: none does).
    void setTap(InputTap* tap) { tap_ = tap; }

    // Game side.
    bool pointerWentDown() const { return wentDown_; }
    bool pointerDown() const { return down_; }
    bool pointerWentUp() const { return wentUp_; }
    Vec2 pointerPosition() const { return position_; }
    // The press under way began on the UI (a button, a panel, an overlay over them): the UI
    // takes it, and the game under the UI leaves it alone. Set by the UI in step 1 of the frame
    // the pointer went down in.
    bool pointerOverUi() const { return overUi_; }
    void setPointerOverUi(bool over) { overUi_ = over; }
    float axis(std::string_view name) const;

  private:
    struct Event {
        PointerPhase phase;
        Vec2 position;
    };
    InputTap* tap_ = nullptr;
    std::deque<Event> events_;
    std::map<std::string, float, std::less<>> nextAxes_;
    std::map<std::string, float, std::less<>> axes_;
    bool held_ = false;
    bool wentDown_ = false;
    bool down_ = false;
    bool wentUp_ = false;
    bool overUi_ = false;
    Vec2 position_{0.0f};
};

}  // namespace gf
