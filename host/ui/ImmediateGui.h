// ImmediateGui: what a component's onGui hook draws with. Calls describe this frame's GUI; a
// button answers whether it was pressed. Inside an area, widgets stack from its top-left corner
// downward; outside any area the whole screen is the area. Back ends implement it: the
// recorder headless, Dear ImGui on the desktop.
#pragma once

#include <string>

#include "host/ui/Rect.h"

namespace gf {

class RecordingGui;

class ImmediateGui {
  public:
    virtual ~ImmediateGui() = default;
    // The GUI as the headless recorder, which tests and the driver read; nullptr otherwise.
    virtual RecordingGui* asRecorder() { return nullptr; }

    // Around each GUI pass (the GuiSystem calls these).
    virtual void beginFrame() {}
    virtual void endFrame() {}

    virtual void beginArea(Rect screenRect) = 0;
    virtual void endArea() = 0;
    // True when the button was pressed (in this pass).
    virtual bool button(const std::string& label) = 0;
    virtual void label(const std::string& /*text*/) {}
};

}  // namespace gf
