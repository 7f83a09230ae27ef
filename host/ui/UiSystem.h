// host/ui/: the canvas, rect transforms and widgets, and the immediate-mode GUI interface.
// Stands on core/, render/ (cameras) and scene/ (bindings).
//
// UiSystem: the UI widgets' service. Button presses reported by a back end or the driver are
// queued and dispatched in frame step 1, except to a button that a panel drawn over it covers;
// layout() lists the widgets to draw this frame.
#pragma once

#include <vector>

#include "host/core/Ref.h"
#include "host/core/Service.h"
#include "host/ui/Rect.h"

namespace gf {

class Button;
class Canvas;
class Component;
class Entity;
class Host;

// One widget to draw: its component (Panel, Text, Image, Button or Slider), its entity, the
// canvas it belongs to and its screen rectangle. In drawing order: canvases by sortingOrder,
// then hierarchy order (parents before children).
struct UiElement {
    Component* widget = nullptr;
    Entity* entity = nullptr;
    const Canvas* canvas = nullptr;
    Rect rect;
};

class UiSystem : public Service {
  public:
    // Presses `button` in the next step 1, unless by then it is gone or cannot be pressed.
    void queuePress(Button& button);
    void onInput(Host& host) override;

    // Every shown widget on a visible canvas. Widgets outside any canvas are not drawn.
    std::vector<UiElement> layout(Host& host) const;
    // The topmost pressable button under a screen point, or nullptr (also when a panel drawn
    // over it covers it).
    Button* buttonAt(Host& host, Vec2 screen) const;

  private:
    static bool covered(const std::vector<UiElement>& items, const Button& button);
    std::vector<Ref<Button>> pending_;
};

}  // namespace gf
