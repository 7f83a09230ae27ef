// Capsule collider fields as scene files give them; the axis must be 0, 1 or 2.
#include "host/physics/CapsuleCollider.h"

namespace gf {

void CapsuleCollider::declare(TypeDecl<CapsuleCollider>& d) {
    d.field("center", &CapsuleCollider::center);
    d.field("radius", &CapsuleCollider::radius);
    d.field("height", &CapsuleCollider::height);
    d.template property<CapsuleAxis>(
        "direction", [](const CapsuleCollider& c) { return CapsuleAxis{c.direction}; },
        [](CapsuleCollider& c, CapsuleAxis v) { c.direction = v.value; });
}

void FieldCodec<CapsuleAxis>::read(const nlohmann::json& j, CapsuleAxis& v, LoadContext& ctx) {
    int n = 0;
    FieldCodec<int>::read(j, n, ctx);
    if (n < 0 || n > 2) {
        ctx.fail(kind(), j);
    }
    v.value = n;
}

}  // namespace gf
