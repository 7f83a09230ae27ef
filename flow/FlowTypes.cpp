// Registers the component types of the game flow (flow/): one registry.add<T>("T") line per class.
#include "flow/FlowTypes.h"

#include "flow/HandleManager.h"
#include "flow/Robot_BonusLabel.h"
#include "flow/Robot_CountUp.h"
#include "flow/Robot_LevelMap.h"
#include "flow/Robot_MenuStatus.h"
#include "flow/Robot_NewRobotCard.h"
#include "flow/Robot_Notice.h"
#include "flow/Robot_SaveNotice.h"
#include "flow/Robot_Settings.h"
#include "flow/Robot_StrengthBar.h"
#include "flow/Robot_UiManager.h"
#include "flow/Robot_levelloder.h"
#include "host/core/TypeRegistry.h"

namespace gf {

// Adds twelve component classes to the registry, each under a string equal to its C++ class name.
// The compiler does not check that string against the class, so renaming a class leaves its
// registered name as it was. Scene files refer to the string, which means that changing it also
// means changing the scenes that use it.
void registerFlowTypes(TypeRegistry& types) {
    types.add<Robot_UiManager>("Robot_UiManager");
    types.add<HandleManager>("HandleManager");
    types.add<Robot_levelloder>("Robot_levelloder");
    types.add<Robot_Settings>("Robot_Settings");
    types.add<Robot_CountUp>("Robot_CountUp");
    types.add<Robot_StrengthBar>("Robot_StrengthBar");
    types.add<Robot_LevelMap>("Robot_LevelMap");
    types.add<Robot_MenuStatus>("Robot_MenuStatus");
    types.add<Robot_Notice>("Robot_Notice");
    types.add<Robot_NewRobotCard>("Robot_NewRobotCard");
    types.add<Robot_BonusLabel>("Robot_BonusLabel");
    types.add<Robot_SaveNotice>("Robot_SaveNotice");
}

}  // namespace gf
