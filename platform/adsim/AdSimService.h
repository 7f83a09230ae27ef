// The AdService of a host that runs on the simulated network: it hands the simulator the frame
// time (at the start of each frame, so what became due is delivered before the frame's hooks and
// its executor pass) and the screen size.
#pragma once

#include <memory>

#include "host/adsdk/AdService.h"
#include "platform/adsim/AdSimulator.h"

namespace gf {

class Host;

class AdSimService final : public AdService {
  public:
    explicit AdSimService(std::shared_ptr<AdSimulator> simulator);
    AdSimulator& simulator() const { return *simulator_; }
    void onInput(Host& host) override;

  private:
    std::shared_ptr<AdSimulator> simulator_;
};

// Installs a simulator with `config` as the host's AdService and returns it.
AdSimulator& installAdSimulator(Host& host, AdSimConfig config);

}  // namespace gf
