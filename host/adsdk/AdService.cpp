// Finding the ad SDK of a host.
#include "host/adsdk/AdService.h"

#include "host/core/Host.h"

namespace gf {

AdSdk* AdService::sdkOf(const Host& host) {
    AdService* service = host.service<AdService>();
    return service != nullptr ? service->sdk() : nullptr;
}

}  // namespace gf
