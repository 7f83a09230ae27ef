// A build-phase aid (a fighter's rank badge): shown while the board is up, gone once the attack
// puts the board away. The battle has its own view and framing; a badge beside a bar would reach
// past the edge the battle camera keeps for the fighters.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Robot_BuildOnly : public Component {
  public:
    static void declare(TypeDecl<Robot_BuildOnly>& d);

    void onUpdate() override;
};

}  // namespace gf
