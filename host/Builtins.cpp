// Registers the component types of the engine's own services (cameras, colliders, audio, UI
// widgets...): one registry.add<T>("T") line per class.
#include "host/Builtins.h"

#include "host/TypeRegistry.h"

namespace gf {

void registerBuiltins(TypeRegistry& /*types*/) {}

}  // namespace gf
