// Maps the simulator's overlays onto the desktop's: a label, a countdown for rewarded ads, and
// the close and tap actions.
#include "app/DesktopAds.h"

#include <cmath>
#include <string>

#include "host/core/Host.h"
#include "platform/adsim/AdSimService.h"
#include "platform/desktop/ScreenOverlay.h"

namespace gf {

namespace {

// Presents the simulated network's ads to the desktop window. overlays() builds a fresh list from
// the simulator at each call, and close() and tap() send the user's actions back under the same
// id. It keeps no state but a reference to the simulator, which therefore has to outlive it.
class AdOverlaySource final : public OverlaySource {
  public:
    explicit AdOverlaySource(AdSimulator& simulator) : simulator_(simulator) {}

    std::vector<ScreenOverlay> overlays() const override {
        std::vector<ScreenOverlay> out;
        for (const AdOverlay& ad : simulator_.overlays()) {
            ScreenOverlay o;
            o.id = ad.id;
            o.rect = Rect{ad.x, ad.y, ad.width, ad.height};
            o.label = ad.label;
            o.fullScreen = ad.fullScreen;
            if (ad.rewarded && !ad.rewardGranted) {
                // Rounding up keeps a started second on show: 4.2 left reads "Reward in 5 s". A
                // countdown below zero is held at 0 until the grant changes the note.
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
    void close(std::uint64_t id) override { simulator_.closeOverlay(id); }
    void tap(std::uint64_t id) override { simulator_.tapOverlay(id); }

  private:
    AdSimulator& simulator_;
};

}  // namespace

std::unique_ptr<OverlaySource> adOverlaySource(Host& host) {
    auto* service = host.service<AdSimService>();
    // A run without the simulated network is a normal case, so callers must expect nullptr.
    if (service == nullptr) {
        return nullptr;
    }
    return std::make_unique<AdOverlaySource>(service->simulator());
}

}  // namespace gf
