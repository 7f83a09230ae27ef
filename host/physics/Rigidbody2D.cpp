// 2D body fields as scene files give them.
#include "host/physics/Rigidbody2D.h"

namespace gf {

void Rigidbody2D::declare(TypeDecl<Rigidbody2D>& d) {
    d.field("bodyType", &Rigidbody2D::bodyType);
    d.field("velocity", &Rigidbody2D::velocity);
    d.field("gravityScale", &Rigidbody2D::gravityScale);
}

void FieldCodec<BodyType2D>::read(const nlohmann::json& j, BodyType2D& v, LoadContext& ctx) {
    int n = 0;
    FieldCodec<int>::read(j, n, ctx);
    // The bounds are the first and last enumerators, so they must follow any change to BodyType2D:
    // 2 passes and becomes Static, while 3 goes to ctx.fail.
    if (n < 0 || n > 2) {
        ctx.fail(kind(), j);
    }
    v = static_cast<BodyType2D>(n);
}

}  // namespace gf
