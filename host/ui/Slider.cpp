// UI slider: a clamped value and the bindings a change calls.
#include "host/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "host/core/Host.h"

namespace gf {

// Stores the number as given and applies range and rounding on each read, so a later change of
// limits also takes effect on a value already set.
void Slider::declare(TypeDecl<Slider>& d) {
    d.field("minValue", &Slider::minValue);
    d.field("maxValue", &Slider::maxValue);
    d.field("wholeNumbers", &Slider::wholeNumbers);
    d.template property<float>(
        "value", [](const Slider& s) { return s.value(); },
        [](Slider& s, float v) { s.value_ = v; });
    d.field("onValueChanged", &Slider::onValueChanged);
    d.op("setValue", &Slider::setValue);
}

// Swapped limits are put in order first: limits 10 and 0 with a stored 12 give 10. NaN would pass
// through clamp, so it becomes the lower limit.
float Slider::value() const {
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    float v = std::isnan(value_) ? lo : std::clamp(value_, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float before = value();
    value_ = v;
    if (value() != before && attached()) {
        // Loops over a copy, because a binding may change onValueChanged while it runs.
        std::vector<Binding> bindings = onValueChanged;
        Host& h = host();
        for (const Binding& b : bindings) {
            b.invoke(h);
        }
    }
}

}  // namespace gf
