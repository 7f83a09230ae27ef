// The counting label: eases from one whole number to another on the frame clock.
#include "flow/Robot_CountUp.h"

#include <algorithm>
#include <cmath>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"

namespace gf {

void Robot_CountUp::declare(TypeDecl<Robot_CountUp>& d) {
    d.field("prefix", &Robot_CountUp::prefix);
    d.field("suffix", &Robot_CountUp::suffix);
}

void Robot_CountUp::countTo(int from, int to, float seconds) {
    from_ = from;
    to_ = to;
    elapsed_ = 0.0f;
    duration_ = std::max(seconds, 0.0f);
    show(duration_ > 0.0f ? from : to);
}

void Robot_CountUp::onUpdate() {
    if (!counting()) {
        return;
    }
    elapsed_ = std::min(elapsed_ + host().deltaTime(), duration_);
    const float t = elapsed_ / duration_;
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // fast at first, settling on the total
    const double value = from_ + (static_cast<double>(to_) - from_) * eased;
    show(elapsed_ >= duration_ ? to_ : static_cast<int>(std::lround(value)));
}

void Robot_CountUp::show(int value) {
    shown_ = value;
    if (auto* text = entity().getComponent<Text>()) {
        text->setText(prefix + std::to_string(value) + suffix);
    }
}

}  // namespace gf
