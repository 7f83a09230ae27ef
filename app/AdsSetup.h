// Puts the simulated ad network into a run, in the mode the command line chose (fill, none,
// manual), and adds the driver's `ad` command and "ads" dump section when a driver runs.
#pragma once

#include <string>

namespace gf {

class Host;
class ScriptDriver;

void setUpAds(Host& host, const std::string& mode, ScriptDriver* driver);

}  // namespace gf
