// What a recorder of the game's input sees: each pointer event and axis value a back end feeds
// the input state, as it is fed (before the frame takes them).
#pragma once

#include <string>

#include "host/core/Types.h"

namespace gf {

enum class PointerPhase { Down, Move, Up };

class InputTap {
  public:
    virtual ~InputTap() = default;
    virtual void pointerQueued(PointerPhase phase, Vec2 screen) = 0;
    virtual void axisSet(const std::string& name, float value) = 0;
};

}  // namespace gf
