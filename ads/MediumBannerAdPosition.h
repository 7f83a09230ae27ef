// Where the game asks for a medium banner. The place on screen is fixed when it is set up.
#pragma once

#include <cstdint>

namespace gf {

enum class MediumBannerAdPosition : std::int32_t { BOTTOM_RIGHT = 0, BOTTOM_LEFT = 1 };

}  // namespace gf
