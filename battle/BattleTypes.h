// Registers the component types of the battle (battle/) with the type registry, so scene files can
// name them.
#pragma once

namespace gf {

class TypeRegistry;

void registerBattleTypes(TypeRegistry& types);

}  // namespace gf
