// A ray: where it starts and which way it points (the direction need not be unit length).
#pragma once

#include "host/core/Types.h"

namespace gf {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace gf
