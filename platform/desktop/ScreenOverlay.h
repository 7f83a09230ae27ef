// What a back-end service puts over the game that is not the game's own UI (the simulated ad
// network's banners and full-screen ads), described without naming that service: the desktop
// draws these on top of everything and reports taps and closes back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ui/Rect.h"

namespace gf {

struct ScreenOverlay {
    std::uint64_t id = 0;
    Rect rect;                // pixels; a full-screen overlay covers the screen whatever it says
    std::string label;        // the main text
    std::string note;         // a second line (a countdown, a hint); may be empty
    bool fullScreen = false;  // modal, with a close button; the game gets no pointer meanwhile
};

class OverlaySource {
  public:
    virtual ~OverlaySource() = default;
    virtual std::vector<ScreenOverlay> overlays() const = 0;
    virtual void close(std::uint64_t id) = 0;  // the close button of a full-screen overlay
    virtual void tap(std::uint64_t id) = 0;    // a tap on a banner
};

}  // namespace gf
