// Registers the component types of the game flow (flow/): one registry.add<T>("T") line per class.
#include "flow/FlowTypes.h"

#include "host/TypeRegistry.h"

namespace gf {

void registerFlowTypes(TypeRegistry& /*types*/) {}

}  // namespace gf
