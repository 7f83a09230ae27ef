// Smart banner: its size and where the game's positions put it.
#include "ads/BannerObject.h"

namespace gf {

BannerObject::BannerObject() : BannerUnit(AdSize::smartBanner()) {}

void BannerObject::RequestBanner(BannerAdPosition bannerAdPosition) {
    // The game's TOP banner sits at the bottom edge and BOTTOM at the top edge.
    request(bannerAdPosition == BannerAdPosition::BOTTOM ? AdPosition::Top : AdPosition::Bottom);
}

}  // namespace gf
