// A sphere collider around `center`; the radius grows with the entity's largest scale axis.
#pragma once

#include "host/core/TypeRegistry.h"
#include "host/physics/Collider.h"
#include "host/physics/ShapeField.h"

namespace gf {

class SphereCollider : public Collider {
  public:
    static void declare(TypeDecl<SphereCollider>& d);

    ShapeField<Vec3> center{Vec3(0.0f)};
    ShapeField<float> radius{0.5f};

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    Vec3 localCenter() const override { return center.get(); }
};

}  // namespace gf
