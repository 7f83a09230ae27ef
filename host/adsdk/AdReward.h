// What the ad SDK reports when the user earned the reward of a rewarded ad.
#pragma once

#include <string>

namespace gf {

struct AdReward {
    std::string type;
    double amount = 0.0;
};

}  // namespace gf
