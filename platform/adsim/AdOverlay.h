// What the simulated network has on screen, for a back end to draw: banners at their place and
// size, and full-screen ads (which also block game input while they are up).
#pragma once

#include <cstdint>
#include <string>

namespace gf {

struct AdOverlay {
    enum class Kind { Banner, MediumBanner, Interstitial, Rewarded, RewardedInterstitial };
    std::uint64_t id = 0;  // pass to AdSimulator::closeOverlay / tapOverlay
    Kind kind = Kind::Banner;
    std::string unit;
    std::string label;  // the text to draw on it
    float x = 0.0f;     // screen pixels, origin top left
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool fullScreen = false;
    bool rewarded = false;
    double rewardCountdown = 0.0;  // seconds until the reward is granted (rewarded kinds)
    bool rewardGranted = false;
};

}  // namespace gf
