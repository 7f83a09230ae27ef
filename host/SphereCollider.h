// A sphere collider around `center`; the radius grows with the entity's largest scale axis.
#pragma once

#include "host/Collider.h"
#include "host/TypeRegistry.h"

namespace gf {

class SphereCollider : public Collider {
  public:
    static void declare(TypeDecl<SphereCollider>& d);

    Vec3 center{0.0f};
    float radius = 0.5f;

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    Vec3 localCenter() const override { return center; }
};

}  // namespace gf
