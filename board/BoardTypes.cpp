// Registers the component types of the merge board (board/): one registry.add<T>("T") line per
// class.
#include "board/BoardTypes.h"

#include "host/TypeRegistry.h"

namespace gf {

void registerBoardTypes(TypeRegistry& /*types*/) {}

}  // namespace gf
