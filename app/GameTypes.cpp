// The game's component types, folder by folder (each folder lists its own classes), and its
// folders' listeners.
#include "app/GameTypes.h"

#include "ads/AdsTypes.h"
#include "battle/BattleTypes.h"
#include "board/BoardEvents.h"
#include "board/BoardTypes.h"
#include "flow/FlowEvents.h"
#include "flow/FlowTypes.h"
#include "presentation/PresentationEvents.h"
#include "presentation/PresentationTypes.h"

namespace gf {

void registerGameTypes(TypeRegistry& types) {
    registerBoardTypes(types);
    registerBattleTypes(types);
    registerFlowTypes(types);
    registerPresentationTypes(types);
    registerAdsTypes(types);
}

void connectGameEvents(Host& host) {
    connectBoardEvents(host);
    connectFlowEvents(host);
    connectPresentationEvents(host);
}

}  // namespace gf
