// Fades its entity's panel, images and labels in from clear over `seconds` the first time the
// entity is shown (the menu's loading panel), instead of cutting to it. The colours end as the
// scene gave them.
#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Robot_FadeIn : public Component {
  public:
    static void declare(TypeDecl<Robot_FadeIn>& d);

    float seconds = 0.25f;

    void onStart() override;
    void onUpdate() override;

  private:
    struct Part {
        Ref<Component> widget;
        Color* color;  // the widget's own colour; valid while the widget lives
        float alpha;
    };
    std::vector<Part> parts_;
    float shownFor_ = 0.0f;
    bool done_ = false;

    void apply(float amount);
};

}  // namespace gf
