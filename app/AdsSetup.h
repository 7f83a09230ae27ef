// Puts the simulated ad network into a run, in the mode the command line chose (fill, none,
// manual), and adds the driver's `ad` command and "ads" dump section when a driver runs.
#pragma once

#include <string>

namespace gf {

class Host;
class ScriptDriver;

// `asPlayer`: the network keeps a player's timing (full-screen ads stay up until closed, a
// rewarded one counts 5 s), as in the window and the page, even under a driver: a replay of a
// player's game closes its ads where the player did.
void setUpAds(Host& host, const std::string& mode, ScriptDriver* driver, bool asPlayer = false);

}  // namespace gf
