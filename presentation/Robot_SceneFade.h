// The fade between scenes: every scene that loads after the run's first comes up out of black
// over `seconds`, so a level change or a restart is never a hard cut. One for the whole run, made
// by the run file; a later copy removes its own entity, like the sound manager.
#pragma once

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Image;

class Robot_SceneFade : public Component {
  public:
    static void declare(TypeDecl<Robot_SceneFade>& d);

    static ClassSlot<Robot_SceneFade> instance;

    Ref<Image> cover;  // a screen-sized image over everything, in the colour faded from
    float seconds = 0.35f;

    void onCreate() override;
    void onUpdate() override;

    float amount() const { return shown_; }  // 1 covered, 0 clear

  private:
    int seenLoads_ = -1;
    float left_ = 0.0f;
    float shown_ = -1.0f;
    float opaque_ = 1.0f;  // the cover's own alpha

    void show(float amount);
};

}  // namespace gf
