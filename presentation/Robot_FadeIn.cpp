// Fade-in: the widgets' own alphas, scaled from 0 up to 1 over the first `seconds` shown.
#include "presentation/Robot_FadeIn.h"

#include <algorithm>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Image.h"
#include "host/ui/Panel.h"
#include "host/ui/Text.h"

namespace gf {

// Gathers the colours of the panels, images and texts under the entity once at start, then
// rewrites their alphas each frame as a share of the recorded values. Once the share reaches 1,
// updates return at once.
void Robot_FadeIn::declare(TypeDecl<Robot_FadeIn>& d) {
    d.field("seconds", &Robot_FadeIn::seconds);
}

void Robot_FadeIn::onStart() {
    for (Panel* p : entity().getComponentsInChildren<Panel>()) {
        parts_.push_back({Ref<Component>(p), &p->color, p->color.a});
    }
    for (Image* i : entity().getComponentsInChildren<Image>()) {
        parts_.push_back({Ref<Component>(i), &i->color, i->color.a});
    }
    for (Text* t : entity().getComponentsInChildren<Text>()) {
        parts_.push_back({Ref<Component>(t), &t->color, t->color.a});
    }
    shownFor_ = 0.0f;
    // Zero or negative `seconds` shows everything at once and never reaches the division in
    // onUpdate().
    apply(seconds > 0.0f ? 0.0f : 1.0f);
}

void Robot_FadeIn::onUpdate() {
    if (done_) {
        return;
    }
    shownFor_ += host().deltaTime();
    apply(seconds > 0.0f ? std::min(shownFor_ / seconds, 1.0f) : 1.0f);
}

void Robot_FadeIn::apply(float amount) {
    for (const Part& part : parts_) {
        if (part.widget) {
            // Scaled from the recorded alpha, so frames do not compound: 0.8 at half way gives
            // 0.4.
            part.color->a = part.alpha * amount;
        }
    }
    done_ = amount >= 1.0f;
}

}  // namespace gf
