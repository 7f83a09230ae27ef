// Hides its entity for good once the level's board surface is hidden.
#include "board/Robot_BuildOnly.h"

#include "board/Robot_Merge.h"
#include "host/core/Entity.h"

namespace gf {

void Robot_BuildOnly::declare(TypeDecl<Robot_BuildOnly>& /*d*/) {}

void Robot_BuildOnly::onUpdate() {
    const Robot_Merge* board = Robot_Merge::Instance.get();
    const Entity* surface = board != nullptr ? board->gridsurface.get() : nullptr;
    // Without a board (a test scene, a fighter shown elsewhere) there is no battle to make way
    // for. A hidden entity takes no more steps: the board does not come back within a level.
    if (surface != nullptr && !surface->activeSelf()) {
        entity().setActive(false);
    }
}

}  // namespace gf
