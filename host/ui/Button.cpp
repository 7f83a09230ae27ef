// UI button: shown state and the bound operations a press calls.
#include "host/ui/Button.h"

#include <algorithm>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/ReadOnlyField.h"

namespace gf {

void Button::declare(TypeDecl<Button>& d) {
    d.field("label", &Button::label);
    d.field("onClick", &Button::onClick);
    d.field("interactable", &Button::interactable);
    readOnlyField<bool>(d, "shown", [](const Button& b) { return b.shown(); });
    d.op("press", &Button::press);
}

bool Button::shown() const {
    return attached() && entity().activeInHierarchy();
}

bool Button::canPress() const {
    return shown() && enabled() && interactable;
}

void Button::press() {
    if (!canPress()) {
        return;
    }
    // A binding may hide or destroy this button: copy the list first.
    std::vector<Binding> bindings = onClick;
    Host& h = host();
    for (const Binding& b : bindings) {
        b.invoke(h);
    }
}

float Button::labelPixels(float height, float canvasScale) {
    return std::clamp(height * 0.42f, 14.0f * canvasScale, 44.0f * canvasScale);
}

}  // namespace gf
