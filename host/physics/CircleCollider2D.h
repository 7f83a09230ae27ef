// A 2D circle collider; the radius grows with the larger of the entity's x and y scale.
#pragma once

#include "host/core/TypeRegistry.h"
#include "host/physics/Collider2D.h"

namespace gf {

class CircleCollider2D : public Collider2D {
  public:
    static void declare(TypeDecl<CircleCollider2D>& d);

    float radius = 0.5f;

    Collider2DShape shape() const override { return Collider2DShape::Circle; }
};

}  // namespace gf
