// The outcome beat: the label's text, a pop-in of its size and a fade at the end.
#include "presentation/Robot_OutcomeBeat.h"

#include <algorithm>
#include <cmath>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"

namespace gf {

namespace {
constexpr float kGrowFrom = 0.55f;  // of the label's own size
constexpr float kGrowShare = 0.3f;  // of the beat spent growing
}  // namespace

ClassSlot<Robot_OutcomeBeat> Robot_OutcomeBeat::instance;

void Robot_OutcomeBeat::declare(TypeDecl<Robot_OutcomeBeat>& d) {
    d.field("label", &Robot_OutcomeBeat::label);
    d.field("winText", &Robot_OutcomeBeat::winText);
    d.field("loseText", &Robot_OutcomeBeat::loseText);
    d.field("winColor", &Robot_OutcomeBeat::winColor);
    d.field("loseColor", &Robot_OutcomeBeat::loseColor);
    d.field("seconds", &Robot_OutcomeBeat::seconds);
}

void Robot_OutcomeBeat::onCreate() {
    instance.claim(*this);
}

void Robot_OutcomeBeat::onStart() {
    if (Text* t = label.get()) {
        baseSize_ = t->fontSize;
        t->entity().setActive(false);
    }
}

void Robot_OutcomeBeat::Play(bool won) {
    if (Robot_OutcomeBeat* beat = instance.get()) {
        beat->show(won);
    }
}

void Robot_OutcomeBeat::show(bool won) {
    Text* t = label.get();
    if (t == nullptr) {
        return;
    }
    if (baseSize_ == 0) {
        baseSize_ = t->fontSize;
    }
    t->setText(won ? winText : loseText);
    color_ = won ? winColor : loseColor;
    t->entity().setActive(true);
    left_ = seconds;
    onUpdate();
}

void Robot_OutcomeBeat::onUpdate() {
    Text* t = label.get();
    if (t == nullptr || left_ <= 0.0f) {
        return;
    }
    left_ -= host().deltaTime();
    if (left_ <= 0.0f) {
        t->entity().setActive(false);  // the panel is up now
        return;
    }
    const float done = seconds > 0.0f ? 1.0f - left_ / seconds : 1.0f;
    const float grow = std::min(done / kGrowShare, 1.0f);
    // An overshoot past full size and back: the beat lands.
    const float pop = grow < 1.0f ? kGrowFrom + (1.15f - kGrowFrom) * grow : 1.0f;
    const int size =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(baseSize_) * pop)));
    if (t->fontSize != size) {
        t->fontSize = size;
    }
    t->color = color_;
}

}  // namespace gf
