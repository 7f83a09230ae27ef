// What a rewarded show runs when the user earns the reward: no arguments, no result.
#pragma once

#include <functional>

namespace gf {

using RewardAction = std::function<void()>;

}  // namespace gf
