// A capsule collider: `height` is the whole length including both round caps, along the local
// axis `direction` (0 = x, 1 = y, 2 = z).
#pragma once

#include "host/core/TypeRegistry.h"
#include "host/physics/Collider.h"
#include "host/physics/ShapeField.h"

namespace gf {

// The kind of the `direction` field: an axis number, 0, 1 or 2.
struct CapsuleAxis {
    int value = 1;
};
template <>
struct FieldCodec<CapsuleAxis> {
    static const char* kind() { return "axis 0 (x), 1 (y) or 2 (z)"; }
    static void read(const nlohmann::json& j, CapsuleAxis& v, LoadContext& ctx);
    static nlohmann::json write(CapsuleAxis v) { return v.value; }
};

class CapsuleCollider : public Collider {
  public:
    static void declare(TypeDecl<CapsuleCollider>& d);

    ShapeField<Vec3> center{Vec3(0.0f)};
    ShapeField<float> radius{0.5f};
    ShapeField<float> height{2.0f};
    ShapeField<int> direction{1};

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    Vec3 localCenter() const override { return center.get(); }
};

}  // namespace gf
