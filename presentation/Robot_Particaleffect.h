// The particle burst of a win: plays the particle system on its own entity. The first one
// created survives scene loads, so the burst plays wherever that entity stands.
#pragma once

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Robot_Particaleffect : public Component {
  public:
    static void declare(TypeDecl<Robot_Particaleffect>& d);

    void onCreate() override;

    void Robotplaypop();

    // The burst of the run: the first one created. Emptied when the run ends.
    static ClassSlot<Robot_Particaleffect> instance;
};

}  // namespace gf
