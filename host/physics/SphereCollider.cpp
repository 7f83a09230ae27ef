// Sphere collider fields as scene files give them.
#include "host/physics/SphereCollider.h"

namespace gf {

void SphereCollider::declare(TypeDecl<SphereCollider>& d) {
    d.field("center", &SphereCollider::center);
    d.field("radius", &SphereCollider::radius);
}

}  // namespace gf
