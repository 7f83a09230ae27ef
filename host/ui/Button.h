// Button: a UI button. A press (a player's tap reported by the back end, or the driver's
// `press`) calls every binding of onClick in order. A button is shown while its entity is
// active in hierarchy; a hidden, disabled or non-interactable button cannot be pressed.
#pragma once

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/Binding.h"

namespace gf {

class Button : public Component {
  public:
    static void declare(TypeDecl<Button>& d);

    std::string label;
    std::vector<Binding> onClick;
    bool interactable = true;

    bool shown() const;
    bool canPress() const;  // shown, enabled and interactable
    void press();           // calls the bindings when it can be pressed

    // The text size of the label on a button `height` pixels high on a canvas of that scale:
    // a share of the height, within limits given in the design's pixels.
    static float labelPixels(float height, float canvasScale);
};

}  // namespace gf
