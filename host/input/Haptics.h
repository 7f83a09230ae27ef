// Haptics: the device's vibration, where the platform has one. The page's back end adds one
// (the browser's vibration call); a window or a headless run has none, and a game that asks for
// a pulse there gets nothing.
#pragma once

#include "host/core/Service.h"

namespace gf {

class Haptics : public Service {
  public:
    using TypeSelf = Haptics;  // found as itself while a back end's subclass is added
    virtual void vibrate(int milliseconds) = 0;
};

}  // namespace gf
