// Draws the screen overlays (ScreenOverlay.h) above the game's UI and the immediate-mode GUI,
// and turns taps into their actions. While a full-screen overlay is up it keeps the pointer from
// the game and its UI: only its close button answers.
#pragma once

#include <memory>
#include <vector>

#include "host/core/Types.h"
#include "platform/desktop/ScreenOverlay.h"

namespace gf {

class ImGuiLayer;

class OverlayRenderer {
  public:
    explicit OverlayRenderer(ImGuiLayer& layer) : layer_(layer) {}

    void setSource(std::unique_ptr<OverlaySource> source) { source_ = std::move(source); }
    bool active() const { return source_ != nullptr; }

    // Once per frame before the events are read: what is on screen now.
    void refresh(Vec2 screen);
    // After the events: taps on the overlays (a closed one is gone at once).
    void handlePointer(Vec2 pointer, bool pointerDown);
    void draw();  // into ImGui's foreground, after everything else

    bool blocksInput() const;  // a full-screen overlay is up
    // The game's UI must not see the pointer there (on a banner, or anywhere under a modal).
    bool covers(Vec2 pointer) const;

    // Where the close button of a full-screen overlay sits on a screen of that size.
    static Rect closeButton(Vec2 screen);

  private:
    Rect rectOf(const ScreenOverlay& o) const;

    ImGuiLayer& layer_;
    std::unique_ptr<OverlaySource> source_;
    std::vector<ScreenOverlay> overlays_;
    Vec2 screen_{1.0f};
    bool wasDown_ = false;
    std::uint64_t pressed_ = 0;  // the overlay a press started on
    bool pressedClose_ = false;
};

}  // namespace gf
