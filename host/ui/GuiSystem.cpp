// The GUI pass over every component's onGui hook.
#include "host/ui/GuiSystem.h"

#include "host/core/Host.h"
#include "host/ui/RecordingGui.h"

namespace gf {

// Runs one immediate-mode pass per render: begin, the onGui hooks, end. The constructor and
// setGui() both fall back to a RecordingGui, so onRender() can dereference gui_ without a check.
GuiSystem::GuiSystem() : gui_(std::make_unique<RecordingGui>()) {}

GuiSystem::~GuiSystem() = default;

void GuiSystem::setGui(std::unique_ptr<ImmediateGui> gui) {
    gui_ = gui ? std::move(gui) : std::make_unique<RecordingGui>();
}

RecordingGui* GuiSystem::recorder() {
    return gui_ ? gui_->asRecorder() : nullptr;
}

void GuiSystem::onRender(Host& host) {
    if (RecordingGui* rec = recorder()) {
        rec->setScreenSize(host.screenSize());
    }
    ImmediateGui& gui = *gui_;
    gui.beginFrame();
    host.forEachActiveGuiComponent([&gui](Component& c) { c.onGui(gui); });
    gui.endFrame();
    // Must follow endFrame(), which is what moves the unanswered requests into the unmatched list.
    if (RecordingGui* rec = recorder()) {
        for (const std::string& label : rec->unmatched()) {
            host.log().warning("gui: no button \"" + label + "\" was drawn");
        }
    }
}

}  // namespace gf
