// The ad test panel's key and flag.
#include "ads/AdTestPanelSwitch.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/input/Input.h"

namespace gf {

void AdTestPanelSwitch::declare(TypeDecl<AdTestPanelSwitch>& d) {
    d.field("panel", &AdTestPanelSwitch::panel);
    d.field("axis", &AdTestPanelSwitch::axis);
    d.field("openOnStart", &AdTestPanelSwitch::openOnStart);
    d.op("Toggle", &AdTestPanelSwitch::Toggle);
}

void AdTestPanelSwitch::onStart() {
    if (openOnStart && panel) {
        panel->setActive(true);
    }
}

void AdTestPanelSwitch::onUpdate() {
    // An axis holds its value for one frame, so one key press toggles once.
    if (host().input().axis(axis) > 0.5f) {
        Toggle();
    }
}

void AdTestPanelSwitch::Toggle() {
    if (panel) {
        panel->setActive(!panel->activeSelf());
    }
}

}  // namespace gf
