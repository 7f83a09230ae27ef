// The simulated ad network's wiring into a run (filled in when the network lands).
#include "app/AdsSetup.h"

namespace gf {

void setUpAds(Host& /*host*/, const std::string& /*mode*/, HeadlessDriver* /*driver*/) {}

}  // namespace gf
