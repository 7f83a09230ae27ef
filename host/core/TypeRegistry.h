// Component types by name: how to make one, its declared fields (for scene files and dumps) and
// its bindable operations (for button bindings, delayed calls and the driver's `call`). Each
// component class declares itself once, in its own source file:
//
//     void Robot_grid::declare(TypeDecl<Robot_grid>& d) {
//         d.field("time", &Robot_grid::time);
//         d.op("Robotgreenpanle", &Robot_grid::Robotgreenpanle);
//     }
//
// and the app (or a test) registers it with registry.add<Robot_grid>("Robot_grid").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Component.h"
#include "host/core/FieldCodec.h"
#include "host/core/FieldCopy.h"
#include "host/core/Types.h"

namespace gf {

// Gives a copy of a template's component the value one field was read with (FieldCopy.h).
using FieldApply = std::function<void(Component&, const CopyMap&)>;

struct FieldInfo {
    std::string name;
    std::string kind;  // for messages and docs: "float", "entity reference", ...
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
    // Reads as `read` does and returns how to give a copy the same value; an empty function
    // when this kind cannot be copied that way.
    std::function<FieldApply(Component&, const nlohmann::json&, LoadContext&)> readKept;
};

struct OpInfo {
    std::string name;
    std::string signature;                                // "()", "(text)", "(number)"
    std::function<void(Component&, const OpArgs&)> call;  // args already checked
    std::function<bool(const OpArgs&, std::string& why)> accepts;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::type_index cppType = typeid(void);
    std::vector<FieldInfo> fields;  // in declared order
    std::vector<OpInfo> ops;
    const FieldInfo* field(const std::string& n) const;
    const OpInfo* op(const std::string& n) const;
};

// A number from a binding or the driver as an int: clamped to the int range, NaN as 0, since a
// cast of an out-of-range double is undefined.
inline int bindingInt(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return 2147483647;
    }
    if (v <= -2147483648.0) {
        return -2147483647 - 1;
    }
    return static_cast<int>(v);
}

// The same for float operations: beyond the float range a cast is undefined too.
inline float bindingFloat(double v) {
    constexpr double kMax = 3.4028234663852886e38;
    if (v > kMax) {
        return static_cast<float>(kMax);
    }
    if (v < -kMax) {
        return static_cast<float>(-kMax);
    }
    return static_cast<float>(v);
}

template <class T>
class TypeDecl {
  public:
    explicit TypeDecl(TypeInfo& info) : info_(info) {}

    // A member of T or of one of its bases (a collider's `isTrigger` declared by each shape).
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeDecl& field(const std::string& name, M B::*member) {
        info_.fields.push_back(FieldInfo{
            name, FieldCodec<M>::kind(),
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
            },
            [member](const Component& c) {
                return FieldCodec<M>::write(static_cast<const T&>(c).*member);
            },
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) -> FieldApply {
                M& slot = static_cast<T&>(c).*member;
                FieldCodec<M>::read(j, slot, ctx);
                if constexpr (FieldCopy<M>::kCopyable) {
                    return [member, kept = slot](Component& d, const CopyMap& map) {
                        FieldCopy<M>::assign(static_cast<T&>(d).*member, kept, map);
                    };
                } else {
                    return {};
                }
            }});
        return *this;
    }
    // A field whose storage is not a plain member (a widget's text behind a setter, say).
    template <class M>
    TypeDecl& property(const std::string& name, std::function<M(const T&)> get,
                       std::function<void(T&, M)> set) {
        info_.fields.push_back(FieldInfo{
            name, FieldCodec<M>::kind(),
            [get, set](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                M value = get(static_cast<const T&>(c));
                FieldCodec<M>::read(j, value, ctx);
                set(static_cast<T&>(c), std::move(value));
            },
            [get](const Component& c) {
                return FieldCodec<M>::write(get(static_cast<const T&>(c)));
            },
            [get, set](Component& c, const nlohmann::json& j, LoadContext& ctx) -> FieldApply {
                M value = get(static_cast<const T&>(c));
                FieldCodec<M>::read(j, value, ctx);
                if constexpr (FieldCopy<M>::kCopyable) {
                    M kept = value;
                    set(static_cast<T&>(c), std::move(value));
                    return [get, set, kept = std::move(kept)](Component& d, const CopyMap& map) {
                        M v = get(static_cast<const T&>(d));
                        FieldCopy<M>::assign(v, kept, map);
                        set(static_cast<T&>(d), std::move(v));
                    };
                } else {
                    set(static_cast<T&>(c), std::move(value));
                    return {};
                }
            }});
        return *this;
    }

    TypeDecl& op(const std::string& name, void (T::*fn)()) {
        return add(name, "()", 0, [fn](T& t, const OpArgs&) { (t.*fn)(); });
    }
    TypeDecl& op(const std::string& name, Sequence (T::*fn)()) {
        return add(name, "()", 0, [fn](T& t, const OpArgs&) { t.startSequence((t.*fn)()); });
    }
    TypeDecl& op(const std::string& name, void (T::*fn)(std::string)) {
        return addText(name, [fn](T& t, const std::string& s) { (t.*fn)(s); });
    }
    TypeDecl& op(const std::string& name, void (T::*fn)(const std::string&)) {
        return addText(name, [fn](T& t, const std::string& s) { (t.*fn)(s); });
    }
    TypeDecl& op(const std::string& name, void (T::*fn)(int)) {
        return addNumber(name, [fn](T& t, double v) { (t.*fn)(bindingInt(v)); });
    }
    TypeDecl& op(const std::string& name, void (T::*fn)(float)) {
        return addNumber(name, [fn](T& t, double v) { (t.*fn)(bindingFloat(v)); });
    }
    // An operation taking one enumeration argument, bound by its number.
    template <class E>
    requires std::is_enum_v<E> TypeDecl& op(const std::string& name, void (T::*fn)(E)) {
        return addNumber(name, [fn](T& t, double v) { (t.*fn)(static_cast<E>(bindingInt(v))); });
    }
    TypeDecl& custom(const std::string& name, std::string signature,
                     std::function<bool(const OpArgs&, std::string&)> accepts,
                     std::function<void(T&, const OpArgs&)> call) {
        info_.ops.push_back(
            OpInfo{name, std::move(signature),
                   [call](Component& c, const OpArgs& a) { call(static_cast<T&>(c), a); },
                   std::move(accepts)});
        return *this;
    }

  private:
    TypeDecl& add(const std::string& name, std::string sig, std::size_t argc,
                  std::function<void(T&, const OpArgs&)> call) {
        return custom(
            name, std::move(sig),
            [argc](const OpArgs& a, std::string& why) {
                if (a.size() != argc) {
                    why = "takes " + std::to_string(argc) + " arguments, got " +
                          std::to_string(a.size());
                    return false;
                }
                return true;
            },
            std::move(call));
    }
    TypeDecl& addText(const std::string& name, std::function<void(T&, const std::string&)> call) {
        return custom(
            name, "(text)",
            [](const OpArgs& a, std::string& why) {
                if (a.size() != 1 || !std::holds_alternative<std::string>(a[0])) {
                    why = "takes one text argument";
                    return false;
                }
                return true;
            },
            [call](T& t, const OpArgs& a) { call(t, std::get<std::string>(a[0])); });
    }
    TypeDecl& addNumber(const std::string& name, std::function<void(T&, double)> call) {
        return custom(
            name, "(number)",
            [](const OpArgs& a, std::string& why) {
                if (a.size() != 1 || !std::holds_alternative<double>(a[0])) {
                    why = "takes one number argument";
                    return false;
                }
                return true;
            },
            [call](T& t, const OpArgs& a) { call(t, std::get<double>(a[0])); });
    }
    TypeInfo& info_;
};

class TypeRegistry {
  public:
    // T needs a default constructor and `static void declare(TypeDecl<T>&)`.
    template <class T>
    void add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->make = [] {
            auto c = std::make_unique<T>();
            c->setObjectType(objectTypeOf<T>());
            return c;
        };
        info->cppType = typeid(T);
        TypeDecl<T> decl(*info);
        T::declare(decl);
        byType_[typeid(T)] = info.get();
        types_[name] = std::move(info);
    }
    const TypeInfo* find(const std::string& name) const;
    // The registered declaration of a component's exact type, or nullptr.
    const TypeInfo* typeOf(const Component& c) const;
    std::unique_ptr<Component> make(const std::string& name) const;
    std::unique_ptr<Component> make(const TypeInfo& info) const;  // one of this registry's
    std::vector<const TypeInfo*> all() const;

  private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace gf
