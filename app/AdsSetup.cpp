// The simulated ad network's wiring into a run: the network in the mode the command line chose,
// and, when a driver runs, its `ad` command and "ads" dump section.
#include "app/AdsSetup.h"

#include "host/adsdk/AdService.h"
#include "host/core/Host.h"
#include "platform/adsim/AdSimDriverSupport.h"
#include "platform/adsim/AdSimService.h"
#include "platform/script/ScriptDriver.h"

namespace gf {

void setUpAds(Host& host, const std::string& mode, ScriptDriver* driver, bool asPlayer) {
    std::optional<AdSimConfig> config = adSimConfigForMode(mode);
    if (!config) {
        host.log().warning("ads: unknown mode \"" + mode + "\"; every load fills");
        config = adSimConfigForMode("fill");
    }
    if (driver == nullptr || asPlayer) {
        // In a window the player closes a full-screen ad, and sees a rewarded one count down.
        config->autoCloseSeconds = -1.0;
        config->rewardSeconds = 5.0;
    }
#ifdef __EMSCRIPTEN__
    // A page has no threads unless it is cross-origin isolated: the network runs on the frame.
    config->workerThread = false;
#endif
    AdSimulator& sim = installAdSimulator(host, *config);
    if (driver == nullptr) {
        return;
    }
    driver->addCommand(
        "ad", {"action", "unit"}, [&sim](ScriptDriver&, const nlohmann::json& command) {
            std::string action = ScriptDriver::text(command, "action");
            std::string unit =
                command.contains("unit") ? ScriptDriver::text(command, "unit") : std::string();
            std::string why;
            if (!runAdAction(sim, action, unit, why)) {
                throw CommandError(why);
            }
        });
    driver->state().addSection("ads", [&host, &sim](bool /*consume*/) {
        AdService* service = host.service<AdService>();
        return adsDumpSection(service != nullptr ? service->units() : std::vector<AdUnitReport>{},
                              sim);
    });
}

}  // namespace gf
