// Where a 2D collider sits: world x, y, or the screen rectangle of a UI element.
#include "host/Collider2D.h"

#include "host/Entity.h"
#include "host/Host.h"
#include "host/RectTransform.h"

namespace gf {

Vec2 Collider2D::placement() const {
    if (const auto* rt = entity().getComponent<RectTransform>()) {
        return rt->screenRect(host()).center();
    }
    Vec3 p = entity().position();
    return Vec2(p.x, p.y);
}

}  // namespace gf
