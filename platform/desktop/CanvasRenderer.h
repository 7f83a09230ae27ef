// Draws the UI widgets of the engine's canvases with Dear ImGui, in the UI service's layout
// order: panels, images (with their fill), text labels, buttons (drawn held while the UI service
// holds them) and sliders. Everything sits in one borderless full-screen ImGui window that
// stays behind the immediate-mode GUI's windows.
#pragma once

#include "host/core/Types.h"
#include "host/ui/Rect.h"

struct ImDrawList;

namespace gf {

class Host;
class ImGuiLayer;
class Panel;
class Image;
class Text;
class Button;
class Slider;
class UiSystem;
struct UiElement;

class CanvasRenderer {
  public:
    explicit CanvasRenderer(ImGuiLayer& layer) : layer_(layer) {}

    void beginFrame();  // after ImGui's new frame, before the GUI pass opens its windows
    void draw(Host& host, Vec2 screenSize);
    void endFrame() {}

  private:
    struct Box {
        float x0, y0, x1, y1;  // ImGui window units
    };
    Box toBox(const Rect& r) const;
    void drawText(ImDrawList& list, const Box& box, const char* text, float pixels, Color color,
                  int alignment, bool bold);
    void drawPanel(ImDrawList& list, const Box& box, const Panel& panel);
    void drawImage(ImDrawList& list, const UiElement& e, const Image& image);
    void drawButton(ImDrawList& list, const UiElement& e, Button& button, UiSystem& ui);
    void drawSlider(ImDrawList& list, const UiElement& e, Slider& slider);

    ImGuiLayer& layer_;
};

}  // namespace gf
