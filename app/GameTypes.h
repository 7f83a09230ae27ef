// Registers every game component type (all game folders) with the type registry.
#pragma once

namespace gf {

class TypeRegistry;

void registerGameTypes(TypeRegistry& types);

}  // namespace gf
