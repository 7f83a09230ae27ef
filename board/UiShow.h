// Showing and hiding the game's UI and writing its labels, for the components of board/ and the
// folders above it: a reference that reads as none (its entity went with an earlier scene, or a
// scene left it unset) is skipped.
#pragma once

#include <string>

#include "host/core/Entity.h"
#include "host/core/Ref.h"
#include "host/ui/Text.h"

namespace gf {

inline void setShown(const Ref<Entity>& e, bool shown) {
    if (Entity* entity = e.get()) {
        entity->setActive(shown);
    }
}

inline void setLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) {
        t->setText(text);
    }
}

}  // namespace gf
