// A box collider: `size` is the full extent along the entity's local axes, around `center`.
#pragma once

#include "host/core/TypeRegistry.h"
#include "host/physics/Collider.h"
#include "host/physics/ShapeField.h"

namespace gf {

class BoxCollider : public Collider {
  public:
    static void declare(TypeDecl<BoxCollider>& d);

    ShapeField<Vec3> center{Vec3(0.0f)};
    ShapeField<Vec3> size{Vec3(1.0f)};

    ColliderShape shape() const override { return ColliderShape::Box; }
    Vec3 localCenter() const override { return center.get(); }
};

}  // namespace gf
