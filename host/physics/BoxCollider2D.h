// A 2D box collider of full extent `size`, turned with the entity about z.
#pragma once

#include "host/core/TypeRegistry.h"
#include "host/physics/Collider2D.h"

namespace gf {

class BoxCollider2D : public Collider2D {
  public:
    static void declare(TypeDecl<BoxCollider2D>& d);

    Vec2 size{1.0f};

    Collider2DShape shape() const override { return Collider2DShape::Box; }
};

}  // namespace gf
