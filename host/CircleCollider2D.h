// A 2D circle collider; the radius grows with the larger of the entity's x and y scale.
#pragma once

#include "host/Collider2D.h"
#include "host/TypeRegistry.h"

namespace gf {

class CircleCollider2D : public Collider2D {
  public:
    static void declare(TypeDecl<CircleCollider2D>& d);

    float radius = 0.5f;

    Collider2DShape shape() const override { return Collider2DShape::Circle; }
};

}  // namespace gf
