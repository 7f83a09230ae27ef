// A board tile: remembers the fighter standing on it and lights up for a moment whenever a lifted
// fighter hovers over it, then puts its own light out.
#pragma once

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class Robot_grid : public Component {
  public:
    static void declare(TypeDecl<Robot_grid>& d);

    float time = 0.0f;       // seconds until the highlight goes out; counts only while lit
    float resettime = 0.0f;  // length of one highlight
    bool a = false;          // lit
    Ref<Entity> have;        // the fighter standing here; none (or destroyed) means free

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Lights the tile and restarts the countdown; the board calls it every frame of a hover.
    void Robotgreenpanle();
    // Puts the light out.
    void Robotgridpanel();

    // No fighter, or its fighter has been destroyed.
    bool isFree() const { return have.isNone(); }

  private:
    // Both materials belong to the battle manager; a tile owns none.
    void showMaterial(bool lit);
};

}  // namespace gf
