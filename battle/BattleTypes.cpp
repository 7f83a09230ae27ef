// Registers the component types of the battle (battle/): one registry.add<T>("T") line per class.
#include "battle/BattleTypes.h"

#include "host/TypeRegistry.h"

namespace gf {

void registerBattleTypes(TypeRegistry& /*types*/) {}

}  // namespace gf
