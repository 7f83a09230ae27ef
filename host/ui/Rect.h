// A screen rectangle in pixels, origin at the top-left corner, y growing downward.
#pragma once

#include "host/core/Types.h"

namespace gf {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace gf
