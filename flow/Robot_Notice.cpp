// The self-clearing message: shown at once, cleared when its time on the frame clock is up.
#include "flow/Robot_Notice.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Text.h"

namespace gf {

void Robot_Notice::declare(TypeDecl<Robot_Notice>& d) {
    d.field("seconds", &Robot_Notice::seconds);
}

void Robot_Notice::show(const std::string& message) {
    setText(message);
    left_ = seconds > 0.0f ? seconds : 0.0f;
}

void Robot_Notice::onUpdate() {
    if (left_ <= 0.0f) {
        return;
    }
    left_ -= host().deltaTime();
    if (left_ <= 0.0f) {
        setText("");  // an empty label draws nothing
    }
}

void Robot_Notice::setText(const std::string& text) {
    if (auto* label = entity().getComponent<Text>()) {
        label->setText(text);
    }
}

}  // namespace gf
