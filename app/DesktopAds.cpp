// Maps the simulator's overlays onto the desktop's: a label, a countdown for rewarded ads, and
// the close and tap actions.
#include "app/DesktopAds.h"

#include <cmath>
#include <string>

#include "host/core/Host.h"
#include "platform/adsim/AdSimService.h"
#include "platform/desktop/ScreenOverlay.h"
#include "platform/script/ReplayRecorder.h"

namespace gf {

namespace {

// Translates between the ad simulator and the desktop's overlays in both directions. The overlay
// list is built afresh from the simulator at each call, so no ad state is kept here; closes and
// taps are first noted in the recording, then passed on by overlay id. The source refers to
// services of the host without owning them, so it must not be used after the host is gone.
class AdOverlaySource final : public OverlaySource {
  public:
    AdOverlaySource(AdSimulator& simulator, ReplayRecorder* recorder)
        : simulator_(simulator), recorder_(recorder) {}

    std::vector<ScreenOverlay> overlays() const override {
        std::vector<ScreenOverlay> out;
        for (const AdOverlay& ad : simulator_.overlays()) {
            ScreenOverlay o;
            o.id = ad.id;
            o.rect = Rect{ad.x, ad.y, ad.width, ad.height};
            o.label = ad.label;
            o.fullScreen = ad.fullScreen;
            // The seconds left are rounded up, so 4.2 reads "Reward in 5 s"; a countdown below
            // zero reads 0 s until the simulator marks the reward as granted.
            if (ad.rewarded && !ad.rewardGranted) {
                o.note =
                    "Reward in " +
                    std::to_string(static_cast<int>(std::ceil(std::max(ad.rewardCountdown, 0.0)))) +
                    " s";
            } else if (ad.rewarded) {
                o.note = "Reward granted";
            }
            out.push_back(std::move(o));
        }
        return out;
    }
    // The player's closes and taps go into the run's recording as the driver's `ad` actions.
    void close(std::uint64_t id) override {
        // Noted before the close, because note() finds the unit by looking the id up among the
        // overlays still on screen.
        note("close", id);
        simulator_.closeOverlay(id);
    }
    void tap(std::uint64_t id) override {
        note("tap", id);
        simulator_.tapOverlay(id);
    }

  private:
    void note(const char* action, std::uint64_t id) {
        if (recorder_ == nullptr) {
            return;
        }
        // The recording names the ad by its unit, not by its overlay id; an id that matches no
        // overlay records nothing.
        for (const AdOverlay& ad : simulator_.overlays()) {
            if (ad.id == id) {
                recorder_->adAction(action, ad.unit);
                return;
            }
        }
    }

    AdSimulator& simulator_;
    ReplayRecorder* recorder_;
};

}  // namespace

std::unique_ptr<OverlaySource> adOverlaySource(Host& host) {
    auto* service = host.service<AdSimService>();
    if (service == nullptr) {
        return nullptr;
    }
    return std::make_unique<AdOverlaySource>(service->simulator(), host.service<ReplayRecorder>());
}

}  // namespace gf
