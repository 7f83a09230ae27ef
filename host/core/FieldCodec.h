// How one kind of component field is read from a scene file and written into a dump.
// FieldCodec<T> is specialised per kind; services add their own kinds (materials, audio clips,
// templates: scene/TemplateRef.h) by specialising it in their headers. A read that meets a wrong
// value calls ctx.fail(), which stops the load with one message naming the file, the JSON path and
// what was expected.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Ref.h"
#include "host/core/Types.h"

namespace gf {

class Host;
class Entity;
class Component;

class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct LoadContext {
    Host& host;
    std::string file;
    std::string path;  // JSON path of the value being read: "entities[0].components[1].time"
    std::function<Entity*(std::int64_t id)> entityById;  // ids of the file being built

    [[noreturn]] void fail(const std::string& expected, const nlohmann::json& got) const;
    [[noreturn]] void failMessage(const std::string& message) const;
    // Runs `fn` with `path` extended by `suffix` (".name" or "[3]").
    // (A failure throws with the path as it is then; nothing reads it after that.)
    template <class Fn>
    void at(const std::string& suffix, Fn&& fn) {
        const std::size_t saved = path.size();
        path += suffix;
        fn();
        path.resize(saved);
    }
};

template <class T, class Enable = void>
struct FieldCodec;  // no codec: this kind of field cannot be declared

template <>
struct FieldCodec<int> {
    static const char* kind() { return "32-bit integer"; }
    static void read(const nlohmann::json& j, int& v, LoadContext& ctx);
    static nlohmann::json write(int v) { return v; }
};
template <>
struct FieldCodec<float> {
    static const char* kind() { return "number"; }
    static void read(const nlohmann::json& j, float& v, LoadContext& ctx);
    static nlohmann::json write(float v) { return v; }
};
template <>
struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static void read(const nlohmann::json& j, bool& v, LoadContext& ctx);
    static nlohmann::json write(bool v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static const char* kind() { return "text"; }
    static void read(const nlohmann::json& j, std::string& v, LoadContext& ctx);
    static nlohmann::json write(const std::string& v) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static const char* kind() { return "vector [x, y]"; }
    static void read(const nlohmann::json& j, Vec2& v, LoadContext& ctx);
    static nlohmann::json write(Vec2 v);
};
template <>
struct FieldCodec<Vec3> {
    static const char* kind() { return "vector [x, y, z]"; }
    static void read(const nlohmann::json& j, Vec3& v, LoadContext& ctx);
    static nlohmann::json write(Vec3 v);
};
// Colours: [r, g, b, a] (a may be left out and is then 1).
template <>
struct FieldCodec<Vec4> {
    static const char* kind() { return "colour [r, g, b, a]"; }
    static void read(const nlohmann::json& j, Vec4& v, LoadContext& ctx);
    static nlohmann::json write(Vec4 v);
};
// Rotations: a quaternion [x, y, z, w] or Euler angles in degrees [x, y, z] (z, then x, then y).
template <>
struct FieldCodec<Quat> {
    static const char* kind() { return "rotation [x, y, z, w] or degrees [x, y, z]"; }
    static void read(const nlohmann::json& j, Quat& v, LoadContext& ctx);
    static nlohmann::json write(Quat v);
};
// An entity of the same file, by id; null is none. Dumps write the entity's run-wide id.
template <>
struct FieldCodec<Ref<Entity>> {
    static const char* kind() { return "entity id or null"; }
    static void read(const nlohmann::json& j, Ref<Entity>& v, LoadContext& ctx);
    static nlohmann::json write(const Ref<Entity>& v);
};
// A component of the same file: the id of the entity that carries it.
Component* findComponentForField(Entity& e, const ObjectType& type);
nlohmann::json componentRefToJson(const Component* c);
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* kind() { return "entity id (of an entity carrying the component) or null"; }
    static void read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        Ref<Entity> e;
        FieldCodec<Ref<Entity>>::read(j, e, ctx);
        if (!e) {
            v = nullptr;
            return;
        }
        Component* c = findComponentForField(*e, objectTypeOf<T>());
        if (c == nullptr) {
            ctx.fail("an entity carrying the referenced component", j);
        }
        v = Ref<T>(static_cast<T*>(c));
    }
    static nlohmann::json write(const Ref<T>& v) { return componentRefToJson(v.get()); }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string kindText() { return std::string("list of ") + FieldCodec<T>::kind(); }
    static const char* kind() {
        static const std::string k = kindText();
        return k.c_str();
    }
    static void read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.fail(kindText(), j);
        }
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.at("[" + std::to_string(i) + "]", [&] { FieldCodec<T>::read(j[i], out[i], ctx); });
        }
        v = std::move(out);
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) {
            out.push_back(FieldCodec<T>::write(e));
        }
        return out;
    }
};
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static const char* kind() { return "fixed-length array"; }
    static void read(const nlohmann::json& j, std::array<T, N>& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.fail("an array of " + std::to_string(N) + " values", j);
        }
        for (std::size_t i = 0; i < N; ++i) {
            ctx.at("[" + std::to_string(i) + "]", [&] { FieldCodec<T>::read(j[i], v[i], ctx); });
        }
    }
    static nlohmann::json write(const std::array<T, N>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) {
            out.push_back(FieldCodec<T>::write(e));
        }
        return out;
    }
};
// Enumerations are stored by their number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return "enumeration number"; }
    static void read(const nlohmann::json& j, E& v, LoadContext& ctx) {
        int n = 0;
        FieldCodec<int>::read(j, n, ctx);
        v = static_cast<E>(n);
    }
    static nlohmann::json write(E v) { return static_cast<int>(v); }
};

}  // namespace gf
