// One medium banner ad unit, 300 x 250 (BannerUnit does the work): a bottom corner, and the
// operation names the facade calls.
#pragma once

#include "ads/BannerUnit.h"
#include "ads/MediumBannerAdPosition.h"

namespace gf {

class MediumBannerObject : public BannerUnit {
  public:
    MediumBannerObject();

    void RequestMediumBanner(MediumBannerAdPosition mediumBannerAdPosition);
    bool IsMediumBannerLoaded() const { return loaded(); }
    bool IsMediumBannerShowing() const { return shown(); }
    // The argument is not used: the view stays where the request placed it.
    void ShowMediumBanner(MediumBannerAdPosition /*mediumBannerAdPosition*/) { show(); }
    void HideMediumBanner() { hide(); }
};

}  // namespace gf
