// One smart banner ad unit (BannerUnit does the work): the game's TOP and BOTTOM positions, and
// the operation names the facade calls.
#pragma once

#include "ads/BannerAdPosition.h"
#include "ads/BannerUnit.h"

namespace gf {

class BannerObject : public BannerUnit {
  public:
    BannerObject();

    void RequestBanner(BannerAdPosition bannerAdPosition);
    bool IsLoaded() const { return loaded(); }
    bool IsShowing() const { return shown(); }
    // The argument is not used: the view stays where the request placed it.
    void Show(BannerAdPosition /*bannerAdPosition*/) { show(); }
    void Hide() { hide(); }
};

}  // namespace gf
