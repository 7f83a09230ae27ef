// The field kinds every component may declare: numbers, texts, vectors, colours, rotations and
// references. Each read checks the JSON value completely and fails with one message otherwise.
#include "host/core/FieldCodec.h"

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "host/core/Component.h"
#include "host/core/Entity.h"
#include "host/core/JsonText.h"

namespace gf {

namespace {

// A number that fits a float; NaN and infinities never come from JSON, huge values might.
bool readFloat(const nlohmann::json& j, float& out) {
    // Strict about type: a text such as "1.5" or a bool is refused. On failure `out` is left
    // untouched.
    if (!j.is_number()) {
        return false;
    }
    double d = j.get<double>();
    // Checked while still a double: 1e39 is finite there but beyond the largest float, about
    // 3.4e38, and converting it would be undefined.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// N comes from the caller's array, so the length demanded always matches the storage. A wrong
// length is reported against the whole value, a bad element against its own index, as in "[1]" for
// the second.
template <std::size_t N>
void readFloats(const nlohmann::json& j, float (&out)[N], const char* kind, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) {
        ctx.fail(kind, j);
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (!readFloat(j[i], out[i])) {
            ctx.at("[" + std::to_string(i) + "]", [&] { ctx.fail("a number", j[i]); });
        }
    }
}

// Applied z first, then x, then y: the usual order of scene editors.
Quat quatFromDegrees(Vec3 degrees) {
    // Quaternion products act from right to left, hence z stands last. Degrees [0, 90, 0] reduce
    // to the middle turn about y, which takes +z to +x.
    Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

}  // namespace

// ---- LoadContext ---------------------------------------------------------------------------

void LoadContext::fail(const std::string& expected, const nlohmann::json& got) const {
    // Ends the read by throwing, so callers need no return after it and may treat the value as
    // valid from there on.
    throw LoadError(file + ": " + jsonPathText(path) + ": expected " + expected + ", got " +
                    describeJson(got));
}

void LoadContext::failMessage(const std::string& message) const {
    throw LoadError(file + ": " + jsonPathText(path) + ": " + message);
}

// ---- scalars -------------------------------------------------------------------------------

void FieldCodec<int>::read(const nlohmann::json& j, int& v, LoadContext& ctx) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Must come before the signed branch, because the JSON library also counts unsigned values as
    // integers. Read as signed, 18446744073709551615 would wrap to -1 and pass the range check.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) {
            ctx.fail(kind(), j);
        }
        v = static_cast<int>(u);
        return;
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        // Compared in 64 bits, before narrowing: -2147483648 passes and -2147483649 fails.
        if (i < lo || i > hi) {
            ctx.fail(kind(), j);
        }
        v = static_cast<int>(i);
        return;
    }
    // 3.0 is an integer written by a tool that only knows doubles.
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The range is tested before the cast, which is undefined for a double that does not fit.
        // 3.5 fails the truncation test and 1e10 the range; both end in the failure below.
        if (std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi) {
            v = static_cast<int>(d);
            return;
        }
    }
    ctx.fail(kind(), j);
}

void FieldCodec<float>::read(const nlohmann::json& j, float& v, LoadContext& ctx) {
    if (!readFloat(j, v)) {
        ctx.fail(kind(), j);
    }
}

void FieldCodec<bool>::read(const nlohmann::json& j, bool& v, LoadContext& ctx) {
    // Numbers do not stand in for a bool: 0 and 1 fail here.
    if (!j.is_boolean()) {
        ctx.fail(kind(), j);
    }
    v = j.get<bool>();
}

void FieldCodec<std::string>::read(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.fail(kind(), j);
    }
    v = j.get<std::string>();
}

// ---- vectors, colours, rotations -----------------------------------------------------------

void FieldCodec<Vec2>::read(const nlohmann::json& j, Vec2& v, LoadContext& ctx) {
    // Elements go into a local array first, so `v` changes only once the whole value has been
    // accepted. The other vector kinds do the same.
    float f[2];
    readFloats(j, f, kind(), ctx);
    v = Vec2(f[0], f[1]);
}

nlohmann::json FieldCodec<Vec2>::write(Vec2 v) {
    return nlohmann::json::array({v.x, v.y});
}

void FieldCodec<Vec3>::read(const nlohmann::json& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    readFloats(j, f, kind(), ctx);
    v = Vec3(f[0], f[1], f[2]);
}

nlohmann::json FieldCodec<Vec3>::write(Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

void FieldCodec<Vec4>::read(const nlohmann::json& j, Vec4& v, LoadContext& ctx) {
    // Three numbers are an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1). Any other shape goes on
    // to the four-number read, which rejects what is not four long.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        readFloats(j, f, kind(), ctx);
        v = Vec4(f[0], f[1], f[2], 1.0f);
        return;
    }
    float f[4];
    readFloats(j, f, kind(), ctx);
    v = Vec4(f[0], f[1], f[2], f[3]);
}

nlohmann::json FieldCodec<Vec4>::write(Vec4 v) {
    return nlohmann::json::array({v.x, v.y, v.z, v.w});
}

void FieldCodec<Quat>::read(const nlohmann::json& j, Quat& v, LoadContext& ctx) {
    // The length alone tells the two forms apart: three numbers are angles, and everything else
    // must be a quaternion.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        readFloats(j, f, kind(), ctx);
        v = quatFromDegrees(Vec3(f[0], f[1], f[2]));
        return;
    }
    float f[4];
    readFloats(j, f, kind(), ctx);
    Quat q(f[3], f[0], f[1], f[2]);  // glm takes w first
    float len = glm::length(q);
    // Written as a negated comparison so that a NaN length fails too. The finite test catches
    // large elements whose squares overflow a float.
    if (!(len > 1e-6f) || !std::isfinite(len)) {
        ctx.fail("a rotation quaternion of non-zero length", j);
    }
    // Files need not hold unit quaternions: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
    v = q / len;
}

// Same element order as the four-number read, so a written rotation can be read back.
nlohmann::json FieldCodec<Quat>::write(Quat v) {
    return nlohmann::json::array({v.x, v.y, v.z, v.w});
}

// ---- references ----------------------------------------------------------------------------

void FieldCodec<Ref<Entity>>::read(const nlohmann::json& j, Ref<Entity>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_number_integer()) {
        ctx.fail(kind(), j);
    }
    // Calling an empty std::function would throw its own exception, so a context without a lookup
    // is treated like an unknown id and gets the usual message with file and path.
    Entity* e = ctx.entityById ? ctx.entityById(j.get<std::int64_t>()) : nullptr;
    if (e == nullptr) {
        ctx.fail("the id of an entity in this file", j);
    }
    v = Ref<Entity>(e);
}

nlohmann::json FieldCodec<Ref<Entity>>::write(const Ref<Entity>& v) {
    // A reference that yields no entity is written as null, which the read accepts as none.
    const Entity* e = v.get();
    return e != nullptr ? nlohmann::json(e->id()) : nlohmann::json(nullptr);
}

// Returns the first match in the order of addition, and a component of a derived type counts.
// Being no template, it lets the header's component codec work with Entity only declared; that
// codec casts the result to the type it asked for.
Component* findComponentForField(Entity& e, const ObjectType& type) {
    for (const auto& c : e.components()) {
        if (c->objectType().isA(type)) {
            return c.get();
        }
    }
    return nullptr;
}

nlohmann::json componentRefToJson(const Component* c) {
    // A detached component has no entity to name, and entity() would dereference a null pointer,
    // so it is written as null. Only the entity's id is kept: with two matching components on one
    // entity, a reference to the second reads back as the first.
    if (c == nullptr || !c->attached()) {
        return nullptr;
    }
    return c->entity().id();
}

}  // namespace gf
