// 2D box collider fields as scene files give them.
#include "host/physics/BoxCollider2D.h"

namespace gf {

void BoxCollider2D::declare(TypeDecl<BoxCollider2D>& d) {
    d.field("isTrigger", &BoxCollider2D::isTrigger);
    d.field("offset", &BoxCollider2D::offset);
    d.field("size", &BoxCollider2D::size);
}

}  // namespace gf
