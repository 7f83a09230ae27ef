// The board's listeners to the battle's events (BoardEvents.h).
#include "board/BoardEvents.h"

#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "board/Robot_Merge.h"
#include "board/Robot_grid.h"

namespace gf {

// Wires two battle events to the board: a settled fighter is written into its tile's have field,
// and a free-tile request is answered through its reference argument, with null when no board
// controller is live.
void connectBoardEvents(Host& host) {
    Robot_Bots::settled.connect(host, [](Entity& fighter, Entity& tileEntity) {
        if (Robot_grid* tile = tileEntity.getComponent<Robot_grid>()) {
            tile->have = &fighter;
        }
    });
    Robot_BotsManager::freeTileWanted.connect(host, [](Entity*& tile) {
        Robot_Merge* board = Robot_Merge::Instance.get();
        tile = board != nullptr ? board->firstFreeTile() : nullptr;
    });
}

}  // namespace gf
