// Where the ad SDK puts a banner view on the screen.
#pragma once

namespace gf {

enum class AdPosition { Top, Bottom, BottomLeft, BottomRight };

}  // namespace gf
