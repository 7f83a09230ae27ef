// Hides its entity for good once the level's board surface is hidden.
#include "board/Robot_BuildOnly.h"

#include "board/Robot_Merge.h"
#include "host/core/Entity.h"

namespace gf {

void Robot_BuildOnly::declare(TypeDecl<Robot_BuildOnly>& /*d*/) {}

void Robot_BuildOnly::onUpdate() {
    const Robot_Merge* board = Robot_Merge::Instance.get();
    if (board == nullptr) {
        // No board in this scene (a test scene, a fighter shown elsewhere): no battle to make way
        // for, and none comes, so it stays as it is and stops looking; a crowd of such fighters
        // would otherwise ask every frame.
        setEnabled(false);
        return;
    }
    // A hidden entity takes no more steps: the board does not come back within a level.
    const Entity* surface = board->gridsurface.get();
    if (surface != nullptr && !surface->activeSelf()) {
        entity().setActive(false);
    }
}

}  // namespace gf
