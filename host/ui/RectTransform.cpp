// Anchored layout of UI rectangles, computed up the parent chain to the canvas.
#include "host/ui/RectTransform.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/Canvas.h"

namespace gf {

// Computes a widget's screen rectangle by recursion: screenRect() asks parentRect(), which climbs
// to the nearest ancestor with a RectTransform or Canvas and asks that one in turn. Nothing is
// cached, so each call walks the chain again and sees changed fields at once.
void RectTransform::declare(TypeDecl<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin);
    d.field("anchorMax", &RectTransform::anchorMax);
    d.field("pivot", &RectTransform::pivot);
    d.field("anchoredPosition", &RectTransform::anchoredPosition);
    d.field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::parentRect(const Entity& e, Host& host) {
    for (const Entity* p = e.parent(); p != nullptr; p = p->parent()) {
        if (const auto* rt = p->getComponent<RectTransform>()) {
            return rt->screenRect(host);
        }
        if (const auto* canvas = p->getComponent<Canvas>()) {
            return canvas->screenRect();
        }
    }
    Vec2 s = host.screenSize();
    return Rect{0.0f, 0.0f, s.x, s.y};
}

Rect RectTransform::screenRect(Host& host) const {
    // An entity that is itself a canvas takes the canvas's rectangle, and its anchors are ignored.
    if (const auto* canvas = entity().getComponent<Canvas>()) {
        return canvas->screenRect();
    }
    Rect p = parentRect(entity(), host);
    // Sizes and offsets are in the canvas's reference pixels; anchors are shares of the parent.
    float k = Canvas::scaleOf(entity());
    Vec2 sizeDelta = this->sizeDelta * k;
    Vec2 anchoredPosition = this->anchoredPosition * k;
    float minX = p.x + anchorMin.x * p.width;
    float maxX = p.x + anchorMax.x * p.width;
    float minY = p.y + anchorMin.y * p.height;
    float maxY = p.y + anchorMax.y * p.height;
    // With equal anchors the span is zero and sizeDelta is the whole size; with spread anchors it
    // is added to the stretched span. Anchors 0 and 1 in a 720 wide parent with a sizeDelta of -40
    // give 680 at scale 1.
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    float pivotX = minX + pivot.x * (maxX - minX) + anchoredPosition.x;
    float pivotY = minY + pivot.y * (maxY - minY) + anchoredPosition.y;
    return Rect{pivotX - pivot.x * w, pivotY - pivot.y * h, w, h};
}

}  // namespace gf
