// The reward multiplier meter's handle: on entering a zone it marks that zone on the level UI
// (hides the zone's marker, shows the others) and writes the zone's multiplier.
#pragma once

#include <string>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Collider2D;

class HandleManager : public Component {
  public:
    static void declare(TypeDecl<HandleManager>& d);

    void onTriggerEnter2D(Collider2D& other) override;

    // Marks the zone with that tag; any other tag changes nothing.
    void enterZone(const std::string& tag);
};

}  // namespace gf
