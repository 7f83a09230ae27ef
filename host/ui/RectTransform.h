// RectTransform: a UI element's rectangle, anchored inside its parent's (the nearest ancestor
// with a RectTransform or a Canvas; the screen if none). All in pixels with the origin at the
// parent's top-left corner and y down: anchors (0, 0) are the top-left corner, (1, 1) the
// bottom-right. The anchors pick a part of the parent; sizeDelta is added to its size; the
// pivot (0..1 inside the element) sits at anchoredPosition from the anchors' matching point.
// A RectTransform on the canvas's own entity is the canvas rectangle itself.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/ui/Rect.h"

namespace gf {

class Host;

class RectTransform : public Component {
  public:
    static void declare(TypeDecl<RectTransform>& d);

    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};

    Rect screenRect(Host& host) const;
    // The rectangle this one is laid out in.
    static Rect parentRect(const Entity& e, Host& host);
};

}  // namespace gf
