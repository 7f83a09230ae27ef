// Registers the component types of the engine's own services (cameras, colliders, audio, UI
// widgets...) with the type registry, so scene files can name them.
#pragma once

namespace gf {

class TypeRegistry;

void registerBuiltins(TypeRegistry& types);

}  // namespace gf
