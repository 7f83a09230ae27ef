// Slider: a UI value between minValue and maxValue. setValue() clamps and, when the value
// changes, calls the onValueChanged bindings; values read from scene files call nothing.
#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/Binding.h"

namespace gf {

class Slider : public Component {
  public:
    static void declare(TypeDecl<Slider>& d);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    std::vector<Binding> onValueChanged;

    float value() const;  // clamped to the current range (rounded with wholeNumbers)
    void setValue(float v);

  private:
    float value_ = 0.0f;
};

}  // namespace gf
