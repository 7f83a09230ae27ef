// Rigidbody2D: a 2D body. A dynamic or kinematic body moves its entity by `velocity` (units
// per second; pixels for UI elements) every frame before contacts are found. No forces, no
// gravity and no collision response are simulated: `gravityScale` is kept for scene data only.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Component {
  public:
    static void declare(TypeDecl<Rigidbody2D>& d);

    BodyType2D bodyType = BodyType2D::Dynamic;
    Vec2 velocity{0.0f};
    float gravityScale = 0.0f;
};

// The kind of `bodyType`: 0 dynamic, 1 kinematic, 2 static.
template <>
struct FieldCodec<BodyType2D> {
    static const char* kind() { return "body type 0 (dynamic), 1 (kinematic) or 2 (static)"; }
    static void read(const nlohmann::json& j, BodyType2D& v, LoadContext& ctx);
    static nlohmann::json write(BodyType2D v) { return static_cast<int>(v); }
};

}  // namespace gf
