// What the ad SDK hands to the completion callback of its initialisation. The game does not
// inspect it; it is there so a back end can tell what came up.
#pragma once

#include <map>
#include <string>

namespace gf {

struct AdInitializationStatus {
    std::map<std::string, bool> adapterReady;  // adapter name -> ready
};

}  // namespace gf
