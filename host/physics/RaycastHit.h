// What a ray cast met: the nearest collider, its entity, tag and placement, the point and the
// distance along the (normalised) ray. The pointers stay valid until the end of the frame.
#pragma once

#include <optional>
#include <string>

#include "host/core/FieldCodec.h"
#include "host/core/Ref.h"
#include "host/core/Types.h"

namespace gf {

class Collider;
class Entity;

struct RaycastHit {
    Collider* collider = nullptr;
    Entity* entity = nullptr;
    std::string tag;
    Vec3 point{0.0f};
    float distance = 0.0f;
    Vec3 position{0.0f};  // the hit entity's world position
    Vec3 normal{0.0f};    // surface normal at the point, unit length
    // The same entity as a reference: reads as none once the entity is destroyed, so a hit kept
    // past the end of its frame can still be asked safely.
    Ref<Entity> entityRef;
};

// A stored hit is run-time state: scenes may only leave it empty (null); dumps show what it met.
template <>
struct FieldCodec<std::optional<RaycastHit>> {
    static const char* kind() { return "null (a ray-cast hit is set at run time)"; }
    static void read(const nlohmann::json& j, std::optional<RaycastHit>& v, LoadContext& ctx);
    static nlohmann::json write(const std::optional<RaycastHit>& v);
};

}  // namespace gf
