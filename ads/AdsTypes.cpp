// Registers the component types of the advertising (ads/): one registry.add<T>("T") line per class.
// The ad unit wrappers are not listed: the facade constructs them, no scene names them.
#include "ads/AdsTypes.h"

#include "ads/AdManager.h"
#include "ads/AdTestPanelSwitch.h"
#include "ads/DemoCalling.h"
#include "host/core/TypeRegistry.h"

namespace gf {

void registerAdsTypes(TypeRegistry& types) {
    types.add<AdManager>("AdManager");
    types.add<DemoCalling>("DemoCalling");
    types.add<AdTestPanelSwitch>("AdTestPanelSwitch");
}

}  // namespace gf
