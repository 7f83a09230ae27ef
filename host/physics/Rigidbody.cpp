// Rigid body fields as scene files give them.
#include "host/physics/Rigidbody.h"

namespace gf {

void Rigidbody::declare(TypeDecl<Rigidbody>& d) {
    d.field("isKinematic", &Rigidbody::isKinematic);
    d.field("freezeRotation", &Rigidbody::freezeRotation);
}

}  // namespace gf
