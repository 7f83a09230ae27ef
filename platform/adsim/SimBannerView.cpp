// Simulated banner view: load, show, hide, destroy, and its place on the screen.
#include "platform/adsim/SimBannerView.h"

namespace gf {

// Combines three flags into what the player sees: the banner is on screen while it is shown,
// filled and not destroyed. Showing and filling may come in either order, and hiding keeps the
// fill, so a later show needs no new load. A tap sets a separate opened flag and registers the
// banner as open with the core until a close clears it. The rectangle is worked out afresh from
// the screen size at each overlay query, so it follows a resize.
SimBannerView::SimBannerView(std::shared_ptr<AdSimCore> core, std::string unit, AdSize size,
                             AdPosition position)
    : SimAdObject(std::move(core),
                  size.kind == AdSize::Kind::MediumRectangle ? AdOverlay::Kind::MediumBanner
                                                             : AdOverlay::Kind::Banner,
                  std::move(unit)),
      size_(size),
      position_(position) {}

void SimBannerView::show() {
    if (!destroyed_) {
        visible_ = true;
    }
}

void SimBannerView::hide() {
    visible_ = false;
}

// The flags change first, so a load ending or notification that is already under way sees a
// destroyed ad and stays silent. Clearing opened_ also makes a pending auto-close do nothing, and
// no closed notification is sent.
void SimBannerView::destroy() {
    destroyed_ = true;
    visible_ = false;
    opened_ = false;
    core_->cancelLoads(this);
    core_->closed(this);
}

bool SimBannerView::onScreen() const {
    return !destroyed_ && visible_ && loaded_;
}

bool SimBannerView::overlay(AdOverlay& out, float screenWidth, float screenHeight) const {
    if (!onScreen()) {
        return false;
    }
    // A width of zero or less means the full screen width.
    float w = size_.width > 0 ? static_cast<float>(size_.width) : screenWidth;
    float h = static_cast<float>(size_.height);
    // Both limits are inclusive: a screen 400 high gives 32, 401 to 720 gives 50, and 721 gives
    // 90.
    if (size_.height <= 0) {
        // The smart banner's height follows the screen's, as the real network's does.
        h = screenHeight <= 400.0f ? 32.0f : screenHeight <= 720.0f ? 50.0f : 90.0f;
    }
    describe(out, screenWidth, screenHeight);
    // Set after describe, which fills in a rectangle only for full-screen kinds.
    out.width = w;
    out.height = h;
    switch (position_) {
        case AdPosition::Top:
            // Centred: a banner 320 wide on a screen 480 wide starts at x 80. One wider than the
            // screen gets a negative x and sticks out equally on both sides.
            out.x = (screenWidth - w) / 2.0f;
            out.y = 0.0f;
            break;
        case AdPosition::Bottom:
            out.x = (screenWidth - w) / 2.0f;
            out.y = screenHeight - h;
            break;
        case AdPosition::BottomLeft:
            out.x = 0.0f;
            out.y = screenHeight - h;
            break;
        case AdPosition::BottomRight:
            out.x = screenWidth - w;
            out.y = screenHeight - h;
            break;
    }
    return true;
}

bool SimBannerView::userTap(AdThread thread) {
    // The exchange runs only for a banner on screen, so a refused tap on a hidden one does not
    // leave it marked open. A second tap before the close finds the flag set and returns false.
    if (!onScreen() || opened_.exchange(true)) {
        return false;
    }
    openOnScreen(thread);
    // In manual mode neither branch runs, and the banner stays open until a control closes it.
    if (!core_->manual() && core_->config().autoCloseSeconds >= 0.0) {
        auto me = self<SimBannerView>();
        core_->schedule(core_->config().autoCloseSeconds,
                        [me] { me->userClose(AdThread::Worker); });
    } else if (!core_->manual()) {
        userClose(thread);  // no landing page to stay on: the user is back at once
    }
    return true;
}

bool SimBannerView::userClose(AdThread thread) {
    return closeFromScreen(opened_, thread);
}

void SimBannerView::tellOpened() {
    tell(listener().onAdOpening);
}

void SimBannerView::tellClosed() {
    tell(listener().onAdClosed);
}

}  // namespace gf
