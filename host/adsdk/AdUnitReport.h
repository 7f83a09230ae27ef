// One ad unit wrapper as the driver's dump lists it. `ad` identifies the ad SDK object that the
// wrapper holds (nullptr when none), so a back end can say whether that object is on screen.
#pragma once

#include <string>

namespace gf {

struct AdUnitReport {
    std::string kind;  // "banner", "mediumBanner", "interstitial", "rewardedVideo",
                       // "rewardedInterstitial"
    int index = 0;     // position in its kind's list
    std::string unit;
    bool loaded = false;
    bool showing = false;
    const void* ad = nullptr;
};

}  // namespace gf
