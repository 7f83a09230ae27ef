// AnimationClip: a named clip of transform keyframes for legacy clip animation. Keys are local
// placements at times in seconds, ascending; each of position, rotation and scale is animated
// only if the clip has keys for it, linearly between keys (rotations along the shortest arc).
//     {"name": "Idle", "length": 1.0, "loop": true,
//      "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.1, 0]}],
//      "rotation": [{"time": 0, "value": [0, 0, 0]}], "scale": []}
// A rotation value is a quaternion [x, y, z, w] or degrees [x, y, z].
// AnimationClipRef names a clip of an Animation component (text; empty means not set).
#pragma once

#include <string>
#include <vector>

#include "host/core/FieldCodec.h"
#include "host/core/Types.h"

namespace gf {

class Entity;

struct Vec3Key {
    float time = 0.0f;
    Vec3 value{0.0f};
};
struct QuatKey {
    float time = 0.0f;
    Quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds; 0 means the time of the last key
    bool loop = false;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;

    float duration() const;
    // Puts the clip's placement at time t (seconds, within 0..duration) on `e` (local values).
    void apply(float t, Entity& e) const;
};

struct AnimationClipRef {
    std::string name;
    bool isSet() const { return !name.empty(); }
    bool operator==(const AnimationClipRef&) const = default;
};

template <>
struct FieldCodec<Vec3Key> {
    static const char* kind() { return "key {time, value [x, y, z]}"; }
    static void read(const nlohmann::json& j, Vec3Key& v, LoadContext& ctx);
    static nlohmann::json write(const Vec3Key& v);
};
template <>
struct FieldCodec<QuatKey> {
    static const char* kind() { return "key {time, value rotation}"; }
    static void read(const nlohmann::json& j, QuatKey& v, LoadContext& ctx);
    static nlohmann::json write(const QuatKey& v);
};
template <>
struct FieldCodec<AnimationClip> {
    static const char* kind() { return "clip {name, length, loop, position, rotation, scale}"; }
    static void read(const nlohmann::json& j, AnimationClip& v, LoadContext& ctx);
    static nlohmann::json write(const AnimationClip& v);
};
template <>
struct FieldCodec<AnimationClipRef> {
    static const char* kind() { return "clip name (text; empty or null: not set)"; }
    static void read(const nlohmann::json& j, AnimationClipRef& v, LoadContext& ctx);
    static nlohmann::json write(const AnimationClipRef& v) { return v.name; }
};

}  // namespace gf
