// The game's component types, folder by folder; each folder lists its own classes.
#include "app/GameTypes.h"

#include "ads/AdsTypes.h"
#include "battle/BattleTypes.h"
#include "board/BoardTypes.h"
#include "flow/FlowTypes.h"
#include "presentation/PresentationTypes.h"

namespace gf {

void registerGameTypes(TypeRegistry& types) {
    registerBoardTypes(types);
    registerBattleTypes(types);
    registerFlowTypes(types);
    registerPresentationTypes(types);
    registerAdsTypes(types);
}

}  // namespace gf
