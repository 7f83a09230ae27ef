// What the scripted driver needs of the simulated network, kept free of the driver itself: the
// `--ads` modes, the `ad` command's actions and the dump's "ads" section.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/adsdk/AdUnitReport.h"
#include "platform/adsim/AdSimConfig.h"

namespace gf {

class AdSimulator;

// "fill": every load fills; "none": every load fails (network error); "manual": loads wait for
// the `ad` command. Timed modes run on the host clock. Nothing for another text.
std::optional<AdSimConfig> adSimConfigForMode(const std::string& mode);

// `ad`: "fill", "fail", "close" or "reward" on the oldest pending load or open ad (of `unit`;
// any when empty). The notification comes from the worker; this returns once it was handled
// there. False, with `why`, when the action is unknown or there is nothing to act on.
bool runAdAction(AdSimulator& sim, const std::string& action, const std::string& unit,
                 std::string& why);

// The dump's "ads": every wrapper of every kind in list order, with its unit, loaded and showing
// state. A full-screen wrapper is showing while the network has its ad on screen.
nlohmann::json adsDumpSection(const std::vector<AdUnitReport>& units, const AdSimulator& sim);

}  // namespace gf
