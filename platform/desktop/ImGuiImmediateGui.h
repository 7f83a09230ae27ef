// The engine's immediate-mode GUI on Dear ImGui: a layout area is a borderless ImGui window at
// the area's rectangle, a button an ImGui button in it (buttons outside any area flow from the
// top-left corner). Installed into the GUI service by the desktop back end.
#pragma once

#include <string>

#include "host/ui/ImmediateGui.h"

namespace gf {

class ImGuiLayer;

class ImGuiImmediateGui : public ImmediateGui {
  public:
    explicit ImGuiImmediateGui(ImGuiLayer& layer) : layer_(layer) {}

    void beginFrame() override;  // areas are numbered afresh every pass
    void endFrame() override;    // closes what a component left open

    void beginArea(Rect screenRect) override;
    void endArea() override;
    bool button(const std::string& label) override;
    void label(const std::string& text) override;

  private:
    void ensureWindow();  // widgets outside any area go in a window at the top-left corner

    ImGuiLayer& layer_;
    int areaCount_ = 0;
    int depth_ = 0;  // open areas, nested ones included
    int buttonCount_ = 0;
    bool looseOpen_ = false;
};

}  // namespace gf
