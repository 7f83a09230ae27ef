// GuiSystem: the immediate-mode GUI pass. In frame step 6 it runs onGui of every active,
// enabled component, in creation order, with the current ImmediateGui: a RecordingGui unless a
// back end installs its own with setGui().
#pragma once

#include <memory>

#include "host/core/Service.h"
#include "host/ui/ImmediateGui.h"

namespace gf {

class Host;
class RecordingGui;

class GuiSystem : public Service {
  public:
    GuiSystem();
    ~GuiSystem() override;

    void setGui(std::unique_ptr<ImmediateGui> gui);  // nullptr: back to a fresh recorder
    ImmediateGui& gui() { return *gui_; }
    RecordingGui* recorder();  // the current GUI, if it is the recorder

    void onRender(Host& host) override;

  private:
    std::unique_ptr<ImmediateGui> gui_;
};

}  // namespace gf
