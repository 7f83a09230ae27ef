// Rigidbody: marks an entity as a body. The engine runs no dynamics, so a body holds still;
// with freezeRotation set nothing but the game's own code turns it.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Rigidbody : public Component {
  public:
    static void declare(TypeDecl<Rigidbody>& d);

    bool isKinematic = false;
    bool freezeRotation = false;
};

}  // namespace gf
