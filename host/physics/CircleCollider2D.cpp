// 2D circle collider fields as scene files give them.
#include "host/physics/CircleCollider2D.h"

namespace gf {

void CircleCollider2D::declare(TypeDecl<CircleCollider2D>& d) {
    d.field("isTrigger", &CircleCollider2D::isTrigger);
    d.field("offset", &CircleCollider2D::offset);
    d.field("radius", &CircleCollider2D::radius);
}

}  // namespace gf
