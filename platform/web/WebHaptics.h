// The page's haptics: the browser's vibration call, where the browser has one (phones; desktop
// browsers and a page without the permission simply do nothing).
#pragma once

#include "host/input/Haptics.h"

namespace gf {

class WebHaptics : public Haptics {
  public:
    void vibrate(int milliseconds) override;
};

}  // namespace gf
