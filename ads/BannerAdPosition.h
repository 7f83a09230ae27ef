// Where the game asks for a banner. The place on screen is fixed when the banner is set up.
#pragma once

#include <cstdint>

namespace gf {

enum class BannerAdPosition : std::int32_t { TOP = 0, BOTTOM = 1 };

}  // namespace gf
