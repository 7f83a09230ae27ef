// The size of a banner view: the smart banner (full screen width, height chosen by the ad SDK)
// or the medium rectangle (300 x 250).
#pragma once

namespace gf {

struct AdSize {
    enum class Kind { SmartBanner, MediumRectangle };
    Kind kind = Kind::SmartBanner;
    int width = 0;   // 0: the full width of the screen
    int height = 0;  // 0: the ad SDK chooses

    static AdSize smartBanner() { return AdSize{Kind::SmartBanner, 0, 0}; }
    static AdSize mediumRectangle() { return AdSize{Kind::MediumRectangle, 300, 250}; }
    bool operator==(const AdSize&) const = default;
};

}  // namespace gf
