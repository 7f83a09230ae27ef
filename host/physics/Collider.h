// Collider: base of the 3D collider shapes that ray casts meet. The shape follows its entity's
// world placement (position, rotation and scale); an inactive entity or a disabled collider is
// never met. PhysicsWorld keeps the library's objects; this header stays free of them.
#pragma once

#include "host/core/Component.h"
#include "host/core/Types.h"

namespace gf {

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
  public:
    using TypeSelf = Collider;  // looked up as a base of its shapes
    using TypeBase = Component;

    virtual ColliderShape shape() const = 0;
    // The shape's centre in the entity's local space.
    virtual Vec3 localCenter() const = 0;
};

}  // namespace gf
