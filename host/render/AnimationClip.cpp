// Keyframe clips: reading them from data and sampling them onto an entity's local placement.
#include "host/render/AnimationClip.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "host/core/Entity.h"
#include "host/core/RecordReader.h"

namespace gf {

namespace {

// Turns JSON clips into keyframe tracks and back, and samples those tracks to pose an entity.
// Reading a clip checks that the times in each track start at 0 or later and never fall, and
// sampling leans on that order because it finds its place by binary search. To pose, apply samples
// each track that has keys: the last key at or before the time and the one after it are blended by
// how far the time lies between them.
template <class Key>
void checkAscending(const std::vector<Key>& keys, const char* track, LoadContext& ctx) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Equal times pass: two keys at 0.5 make the value jump there instead of blending.
        if (keys[i].time < 0.0f || (i > 0 && keys[i].time < keys[i - 1].time)) {
            ctx.at(RecordReader::member(ctx, track) + "[" + std::to_string(i) + "].time", [&] {
                ctx.fail("a time not below 0 nor below the key before it",
                         nlohmann::json(keys[i].time));
            });
        }
    }
}

// The index of the last key at or before t (keys ascending, not empty).
template <class Key>
std::size_t keyBefore(const std::vector<Key>& keys, float t) {
    // Finds the first key later than t, so among keys of equal time the last one wins. With times
    // 0, 0.5, 0.5, 1 and t = 0.5 this is index 3, and the result is 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Key& k) { return v < k.time; });
    // Before the first key there is nothing to step back to; index 0 is returned and sample holds
    // that key's value.
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

template <class Key, class Mix>
auto sample(const std::vector<Key>& keys, float t, Mix mix) {
    std::size_t i = keyBefore(keys, t);
    // The first test holds the last key, where i + 1 would run past the end. The second holds the
    // first key for times before it and returns an exactly hit key unblended.
    if (i + 1 >= keys.size() || t <= keys[i].time) {
        return keys[i].value;
    }
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    float span = b.time - a.time;
    // Keys at 0 and 0.5 with t = 0.2 give f = 0.4. The span test keeps the division from dividing
    // by zero.
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    return mix(a.value, b.value, std::clamp(f, 0.0f, 1.0f));
}

}  // namespace

float AnimationClip::duration() const {
    // A set length wins over the keys. With length 1 and the last key at 0.5, the clip lasts 1
    // second and holds that key for the second half.
    if (length > 0.0f) {
        return length;
    }
    // The longest track decides; a clip without keys or length lasts 0 seconds.
    float last = 0.0f;
    for (const auto& k : position)
        last = std::max(last, k.time);
    for (const auto& k : rotation)
        last = std::max(last, k.time);
    for (const auto& k : scale)
        last = std::max(last, k.time);
    return last;
}

void AnimationClip::apply(float t, Entity& e) const {
    auto lerp = [](Vec3 a, Vec3 b, float f) { return a + (b - a) * f; };
    // The empty check is needed twice over: sample indexes the keys without a check of its own,
    // and a track without keys must leave that part of the entity's placement alone.
    if (!position.empty()) {
        e.setLocalPosition(sample(position, t, lerp));
    }
    if (!rotation.empty()) {
        // Key values may come straight from data and blending rounds, so the result is brought
        // back to unit length before it is used as a rotation.
        e.setLocalRotation(glm::normalize(
            sample(rotation, t, [](Quat a, Quat b, float f) { return glm::slerp(a, b, f); })));
    }
    if (!scale.empty()) {
        e.setLocalScale(sample(scale, t, lerp));
    }
}

void FieldCodec<Vec3Key>::read(const nlohmann::json& j, Vec3Key& v, LoadContext& ctx) {
    RecordReader r(j, ctx, "a key", {"time", "value"});
    r.require("time", v.time);
    r.require("value", v.value);
}

nlohmann::json FieldCodec<Vec3Key>::write(const Vec3Key& v) {
    return {{"time", v.time}, {"value", FieldCodec<Vec3>::write(v.value)}};
}

void FieldCodec<QuatKey>::read(const nlohmann::json& j, QuatKey& v, LoadContext& ctx) {
    RecordReader r(j, ctx, "a key", {"time", "value"});
    r.require("time", v.time);
    r.require("value", v.value);
}

nlohmann::json FieldCodec<QuatKey>::write(const QuatKey& v) {
    return {{"time", v.time}, {"value", FieldCodec<Quat>::write(v.value)}};
}

void FieldCodec<AnimationClip>::read(const nlohmann::json& j, AnimationClip& v, LoadContext& ctx) {
    RecordReader r(j, ctx, "an animation clip",
                   {"name", "length", "loop", "position", "rotation", "scale"});
    // Filled on the side and moved into v at the end, so a read that is broken off leaves the
    // caller's clip as it was.
    AnimationClip c;
    r.require("name", c.name);
    // Animation takes an empty current name to mean stopped, so a clip without a name could not
    // count as playing.
    if (c.name.empty()) {
        r.fail("name", "a clip name that is not empty");
    }
    r.get("length", c.length);
    if (c.length < 0.0f) {
        r.fail("length", "a length of 0 or more seconds");
    }
    r.get("loop", c.loop);
    r.get("position", c.position);
    r.get("rotation", c.rotation);
    r.get("scale", c.scale);
    checkAscending(c.position, "position", ctx);
    checkAscending(c.rotation, "rotation", ctx);
    checkAscending(c.scale, "scale", ctx);
    v = std::move(c);
}

nlohmann::json FieldCodec<AnimationClip>::write(const AnimationClip& v) {
    return {{"name", v.name},
            {"length", v.length},
            {"loop", v.loop},
            {"position", FieldCodec<std::vector<Vec3Key>>::write(v.position)},
            {"rotation", FieldCodec<std::vector<QuatKey>>::write(v.rotation)},
            {"scale", FieldCodec<std::vector<Vec3Key>>::write(v.scale)}};
}

void FieldCodec<AnimationClipRef>::read(const nlohmann::json& j, AnimationClipRef& v,
                                        LoadContext& ctx) {
    // Null clears the name, which isSet reports the same way as empty text.
    if (j.is_null()) {
        v.name.clear();
        return;
    }
    FieldCodec<std::string>::read(j, v.name, ctx);
}

}  // namespace gf
