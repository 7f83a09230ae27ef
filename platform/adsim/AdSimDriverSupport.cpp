// The simulated network's modes, the driver's `ad` actions and the "ads" dump section.
#include "platform/adsim/AdSimDriverSupport.h"

#include "platform/adsim/AdSimulator.h"

namespace gf {

// Each branch changes only what differs from the default config, which is already timed, on the
// host clock and filling every load. The match is exact, so an empty text or another letter case
// gives nullopt.
std::optional<AdSimConfig> adSimConfigForMode(const std::string& mode) {
    AdSimConfig config;
    if (mode == "fill") {
        config.fillRate = 1.0;
    } else if (mode == "none") {
        config.networkDown = true;
    } else if (mode == "manual") {
        config.mode = AdSimMode::Manual;
        config.notificationThread = AdThread::Worker;
    } else {
        return std::nullopt;
    }
    return config;
}

// Writes `why` only on failure; after a success it keeps whatever the caller had in it. An unknown
// action returns before the simulator is touched.
bool runAdAction(AdSimulator& sim, const std::string& action, const std::string& unit,
                 std::string& why) {
    bool done = false;
    if (action == "fill") {
        done = sim.completeLoad(unit, AdThread::Worker);
    } else if (action == "fail") {
        done = sim.failLoad(unit, AdFailure::NoFill, AdThread::Worker);
    } else if (action == "close") {
        done = sim.close(unit, AdThread::Worker);
    } else if (action == "reward") {
        done = sim.reward(unit, AdThread::Worker);
    } else if (action == "tap") {
        done = sim.tapBanner(unit, AdThread::Worker);
    } else {
        why = "\"action\" must be fill, fail, close, reward or tap, got \"" + action + "\"";
        return false;
    }
    // The controls above send their notification to the worker, so without this wait the caller
    // could go on before the game's listener has run.
    sim.waitIdle();
    if (!done) {
        // Unknown actions have already returned, so the last case can only be "reward". A failed
        // "close" on unit "a" gives: no ad open for unit "a".
        const char* what = action == "fill" || action == "fail" ? "no pending ad load"
                           : action == "close"                  ? "no ad open"
                           : action == "tap"                    ? "no banner on screen"
                                                                : "no rewarded ad showing";
        why = std::string(what) + (unit.empty() ? "" : " for unit \"" + unit + "\"");
    }
    return done;
}

nlohmann::json adsDumpSection(const std::vector<AdUnitReport>& units, const AdSimulator& sim) {
    // Made an array explicitly, so that with no units the dump holds [] and not null.
    nlohmann::json out = nlohmann::json::array();
    for (const AdUnitReport& u : units) {
        bool banner = u.kind == "banner" || u.kind == "mediumBanner";
        out.push_back({{"kind", u.kind},
                       {"index", u.index},
                       {"unit", u.unit},
                       {"loaded", u.loaded},
                       {"showing", banner ? u.showing : sim.isOnScreen(u.ad)}});
    }
    return out;
}

}  // namespace gf
