// Feeds the simulated network the host's clock and screen size.
#include "platform/adsim/AdSimService.h"

#include "host/core/Host.h"

namespace gf {

AdSimService::AdSimService(std::shared_ptr<AdSimulator> simulator)
    : AdService(simulator), simulator_(std::move(simulator)) {}

void AdSimService::onInput(Host& host) {
    simulator_->setScreenSize(host.screenSize().x, host.screenSize().y);
    if (simulator_->config().clock == AdSimClock::Host) {
        simulator_->advanceTo(host.time());
    }
}

AdSimulator& installAdSimulator(Host& host, AdSimConfig config) {
    config.screenWidth = host.screenSize().x;
    config.screenHeight = host.screenSize().y;
    auto simulator = std::make_shared<AdSimulator>(std::move(config));
    host.addService(std::make_unique<AdSimService>(simulator));
    return *simulator;
}

}  // namespace gf
