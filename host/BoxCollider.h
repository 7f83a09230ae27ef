// A box collider: `size` is the full extent along the entity's local axes, around `center`.
#pragma once

#include "host/Collider.h"
#include "host/TypeRegistry.h"

namespace gf {

class BoxCollider : public Collider {
  public:
    static void declare(TypeDecl<BoxCollider>& d);

    Vec3 center{0.0f};
    Vec3 size{1.0f};

    ColliderShape shape() const override { return ColliderShape::Box; }
    Vec3 localCenter() const override { return center; }
};

}  // namespace gf
