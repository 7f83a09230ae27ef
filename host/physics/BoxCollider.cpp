// Box collider fields as scene files give them.
#include "host/physics/BoxCollider.h"

namespace gf {

void BoxCollider::declare(TypeDecl<BoxCollider>& d) {
    d.field("center", &BoxCollider::center);
    d.field("size", &BoxCollider::size);
}

}  // namespace gf
