// Registers the component types of the merge board (board/): one registry.add<T>("T") line per
// class.
#include "board/BoardTypes.h"

#include "board/Robot_BuildOnly.h"
#include "board/Robot_DropCue.h"
#include "board/Robot_Merge.h"
#include "board/Robot_MergeHint.h"
#include "board/Robot_grid.h"
#include "host/core/TypeRegistry.h"

namespace gf {

void registerBoardTypes(TypeRegistry& types) {
    types.add<Robot_grid>("Robot_grid");
    types.add<Robot_Merge>("Robot_Merge");
    types.add<Robot_MergeHint>("Robot_MergeHint");
    types.add<Robot_DropCue>("Robot_DropCue");
    types.add<Robot_BuildOnly>("Robot_BuildOnly");
}

}  // namespace gf
