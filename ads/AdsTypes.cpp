// Registers the component types of the advertising (ads/): one registry.add<T>("T") line per class.
#include "ads/AdsTypes.h"

#include "host/TypeRegistry.h"

namespace gf {

void registerAdsTypes(TypeRegistry& /*types*/) {}

}  // namespace gf
