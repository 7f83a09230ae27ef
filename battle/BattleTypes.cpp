// Registers the component types of the battle (battle/): one registry.add<T>("T") line per class.
#include "battle/BattleTypes.h"

#include "battle/Robot_BattleCamera.h"
#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "host/core/TypeRegistry.h"

namespace gf {

void registerBattleTypes(TypeRegistry& types) {
    types.add<Robot_BotsManager>("Robot_BotsManager");
    types.add<Robot_Bots>("Robot_Bots");
    types.add<Robot_BattleCamera>("Robot_BattleCamera");
}

}  // namespace gf
