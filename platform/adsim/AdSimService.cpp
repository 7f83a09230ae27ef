// Feeds the simulated network the host's clock and screen size, and keeps the UI's taps off
// the ads it has on screen.
#include "platform/adsim/AdSimService.h"

#include "host/core/Host.h"
#include "host/ui/UiSystem.h"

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
    // Banners and full-screen ads are drawn over the game's UI: a tap on them is not the UI's,
    // in the window, in the page and from the driver alike.
    if (auto* ui = host.service<UiSystem>()) {
        std::weak_ptr<AdSimulator> weak = simulator;
        ui->setScreenCover([weak](Vec2 at) {
            auto sim = weak.lock();
            if (sim == nullptr) {
                return false;
            }
            for (const AdOverlay& o : sim->overlays()) {
                if (o.fullScreen || Rect{o.x, o.y, o.width, o.height}.contains(at)) {
                    return true;
                }
            }
            return false;
        });
    }
    return *simulator;
}

}  // namespace gf
