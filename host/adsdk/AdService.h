// How the game reaches the ad SDK: a service of the host holding the SDK, installed by the app or
// a test (host.addService(...)) and found with host.service<AdService>(). The advertising code
// also leaves a reporter here, so tools can list its wrappers without knowing its classes.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "host/adsdk/AdSdk.h"
#include "host/adsdk/AdUnitReport.h"
#include "host/core/Service.h"

namespace gf {

class Host;

class AdService : public Service {
  public:
    using TypeSelf = AdService;  // found as itself while a network's subclass is added
    using TypeBase = Service;
    using UnitReporter = std::function<std::vector<AdUnitReport>()>;

    explicit AdService(std::shared_ptr<AdSdk> sdk) : sdk_(std::move(sdk)) {}

    AdSdk* sdk() const { return sdk_.get(); }
    // The ad SDK of `host`, or nullptr when it has none installed.
    static AdSdk* sdkOf(const Host& host);

    void setUnitReporter(UnitReporter reporter) { reporter_ = std::move(reporter); }
    std::vector<AdUnitReport> units() const {
        return reporter_ ? reporter_() : std::vector<AdUnitReport>{};
    }

  private:
    std::shared_ptr<AdSdk> sdk_;
    UnitReporter reporter_;
};

}  // namespace gf
