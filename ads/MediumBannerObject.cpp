// Medium banner: its size and its corners.
#include "ads/MediumBannerObject.h"

namespace gf {

MediumBannerObject::MediumBannerObject() : BannerUnit(AdSize::mediumRectangle()) {}

void MediumBannerObject::RequestMediumBanner(MediumBannerAdPosition mediumBannerAdPosition) {
    request(mediumBannerAdPosition == MediumBannerAdPosition::BOTTOM_RIGHT
                ? AdPosition::BottomRight
                : AdPosition::BottomLeft);
}

}  // namespace gf
