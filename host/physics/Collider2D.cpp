// Where a 2D collider sits: world x, y, or the screen rectangle of a UI element.
#include "host/physics/Collider2D.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/ui/RectTransform.h"

namespace gf {

Vec2 Collider2D::placement() const {
    if (const auto* rt = entity().getComponent<RectTransform>()) {
        return rt->screenRect(host()).center();
    }
    Vec3 p = entity().position();
    return Vec2(p.x, p.y);
}

}  // namespace gf
