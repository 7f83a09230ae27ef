// Registers the component types of the game flow (flow/) with the type registry, so scene files can
// name them.
#pragma once

namespace gf {

class TypeRegistry;

void registerFlowTypes(TypeRegistry& types);

}  // namespace gf
