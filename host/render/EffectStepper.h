// EffectStepper: moves clip animations and particle bursts on once per frame, after the
// updates and timed sequences (before rendering). Only active, enabled components are stepped.
#pragma once

#include "host/core/Service.h"

namespace gf {

class EffectStepper : public Service {
  public:
    void onLateUpdate(Host& host) override;
};

}  // namespace gf
