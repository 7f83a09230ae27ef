// Collider2D: base of the 2D collider shapes that give trigger contacts. A collider sits at its
// entity's world x, y (for an entity with a RectTransform: the centre of its screen rectangle, in
// pixels) plus `offset`, scaled with the entity (a UI element's also with its canvas, as it is
// drawn). When a trigger and another collider begin to overlap, both entities' components get
// onTriggerEnter2D with the other collider, once per entry.
#pragma once

#include "host/core/Component.h"
#include "host/core/Types.h"

namespace gf {

enum class Collider2DShape { Box, Circle };

class Collider2D : public Component {
  public:
    using TypeSelf = Collider2D;  // looked up as a base of its shapes
    using TypeBase = Component;

    bool isTrigger = false;
    Vec2 offset{0.0f};

    virtual Collider2DShape shape() const = 0;
    // Where the collider's centre is in the 2D world, before `offset` is added.
    Vec2 placement() const;
};

}  // namespace gf
