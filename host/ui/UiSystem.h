// host/ui/: the canvas, rect transforms and widgets, and the immediate-mode GUI interface.
// Stands on core/, render/ (cameras) and scene/ (bindings).
//
// UiSystem: the UI widgets' service. In frame step 1 it turns the primary pointer into taps on
// the widgets: the topmost element under the pointer in drawing order takes it (a button, a
// slider, or a panel, which takes every tap inside its rectangle so that nothing under it can be
// pressed), and a button is pressed when the pointer goes down and comes up on it (leaving it
// while held cancels). Every back end and the driver feed the same pointer, so a tap in the
// window, a touch in the page and a scripted pointer press the same buttons. Presses by name
// (the driver's `press`) are queued and dispatched in the same step, unless the button cannot be
// tapped at its centre. layout() lists the widgets to draw this frame.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/core/Ref.h"
#include "host/core/Service.h"
#include "host/ui/Button.h"
#include "host/ui/Rect.h"

namespace gf {

class Canvas;
class Component;
class Entity;
class Host;

// One widget to draw: its component (Panel, Text, Image, Button or Slider), its entity, the
// canvas it belongs to and its screen rectangle. In drawing order: canvases by sortingOrder,
// then hierarchy order (parents before children), then the entity's components in order.
struct UiElement {
    Component* widget = nullptr;
    Entity* entity = nullptr;
    const Canvas* canvas = nullptr;
    Rect rect;
};

class UiSystem : public Service {
  public:
    // Something drawn above every canvas (a back end's banner or full-screen ad) covers `screen`:
    // a tap there is not the UI's. Empty: nothing covers the UI.
    using ScreenCover = std::function<bool(Vec2 screen)>;

    // Presses `button` in the next step 1, unless by then it is gone, cannot be pressed, or a tap
    // at its centre would land on something drawn over it.
    void queuePress(Button& button);
    void onInput(Host& host) override;

    void setScreenCover(ScreenCover cover) { cover_ = std::move(cover); }
    bool coveredAt(Vec2 screen) const { return cover_ && cover_(screen); }

    // Every shown widget on a visible canvas. Widgets outside any canvas are not drawn.
    std::vector<UiElement> layout(Host& host) const;
    // The element that takes a tap at a screen point: the topmost button, slider or panel under
    // it (a panel or image on a button's own entity is that button's face), or nothing.
    std::optional<UiElement> topmostAt(Host& host, Vec2 screen) const;
    // The button a tap at that point presses, or nullptr (nothing there, something else drawn
    // over it, or a button that cannot be pressed).
    Button* buttonAt(Host& host, Vec2 screen) const;
    // The button the held pointer went down on and still rests on (drawn pressed), or nullptr.
    Button* heldButton() const { return held_.get(); }

  private:
    static std::optional<UiElement> topmostIn(const std::vector<UiElement>& items, Vec2 screen);
    static Button* pressableIn(const std::vector<UiElement>& items, Vec2 screen);
    void followPointer(Host& host);

    std::vector<Ref<Button>> pending_;
    Ref<Button> held_;
    ScreenCover cover_;
};

}  // namespace gf
