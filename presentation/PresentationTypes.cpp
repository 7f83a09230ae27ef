// Registers the component types of the presentation (presentation/): one registry.add<T>("T") line
// per class.
#include "presentation/PresentationTypes.h"

#include "host/TypeRegistry.h"

namespace gf {

void registerPresentationTypes(TypeRegistry& /*types*/) {}

}  // namespace gf
