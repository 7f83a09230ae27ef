// Bound operations: reading them from scene files (checked against the target's declared
// operations) and calling them when a control is used.
#include "host/scene/Binding.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/TypeRegistry.h"
#include "host/scene/RunWide.h"

namespace gf {

namespace {

// Matches the exact registered type name and returns the first hit. Components without type
// information are skipped, and the entity keeps ownership of the result.
Component* componentOfType(const Entity& e, const TypeRegistry& types, const std::string& name) {
    for (const auto& c : e.components()) {
        const TypeInfo* info = types.typeOf(*c);
        if (info != nullptr && info->name == name) {
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace

// Looks everything up anew on each call and keeps no component pointer, since entities and
// components can come and go between calls. Every failure ends in a return, with a warning except
// where the target itself is gone.
void Binding::invoke(Host& host) const {
    Component* c = nullptr;
    if (runWide) {
        c = findRunWide(host, component);
        if (c == nullptr) {
            host.log().warning("scene: binding " + component + "." + op +
                               ": no run-wide entity carries " + component);
            return;
        }
    } else {
        Entity* e = target.get();
        if (e == nullptr) {
            return;  // the target went away: a control bound to nothing does nothing
        }
        c = componentOfType(*e, host.types(), component);
        if (c == nullptr) {
            host.log().warning("scene: binding " + component + "." + op + ": " + e->name() +
                               " has no " + component);
            return;
        }
    }
    // The arguments are checked again because the fields are public and can be filled without
    // read(). When the operation is not found, accepts() is not called, why stays empty and the
    // warning gives no reason.
    const OpInfo* info = host.types().typeOf(*c)->op(op);
    std::string why;
    if (info == nullptr || !info->accepts(args, why)) {
        host.log().warning("scene: binding " + component + "." + op + " cannot be called" +
                           (why.empty() ? "" : ": " + why));
        return;
    }
    info->call(*c, args);
}

// Order matters: the target is resolved before the component, the component before its operation,
// and the operation before its arguments. Everything goes into a local binding that is assigned to
// v only in the last step.
void FieldCodec<Binding>::read(const nlohmann::json& j, Binding& v, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail(kind(), j);
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "op" && key != "args") {
            // The init-capture gives the lambda an ordinary reference, as not every compiler lets
            // a lambda capture a structured binding directly.
            ctx.at("." + key, [&, &name = key] {
                ctx.fail("one of target, component, op, args", nlohmann::json(name));
            });
        }
    }
    Binding out;
    // Must precede the indexing below: operator[] on a const JSON object requires that the key
    // exists.
    if (!j.contains("target")) {
        ctx.fail("a binding with \"target\"", j);
    }
    // Comparing a number with "run" is simply false, so entity ids go on to the reference codec.
    // For "run", out.target stays empty.
    out.runWide = j["target"] == "run";
    if (!out.runWide) {
        ctx.at(".target", [&] {
            FieldCodec<Ref<Entity>>::read(j["target"], out.target, ctx);
            if (!out.target) {
                ctx.fail("the id of an entity in this file, or \"run\"", j["target"]);
            }
        });
    }
    ctx.at(".component", [&] {
        if (!j.contains("component")) {
            ctx.fail("a component type name", nullptr);
        }
        FieldCodec<std::string>::read(j["component"], out.component, ctx);
        // A run-wide target may not exist yet while the file loads: only its type is checked.
        if (out.runWide
                ? ctx.host.types().find(out.component) == nullptr
                : componentOfType(*out.target, ctx.host.types(), out.component) == nullptr) {
            ctx.fail(out.runWide ? "a component type name"
                                 : "a component that the target entity carries",
                     j["component"]);
        }
    });
    // Used below without a null check, so this relies on the component step having refused unknown
    // names, and on ctx.fail not returning.
    const TypeInfo* info = ctx.host.types().find(out.component);
    ctx.at(".op", [&] {
        if (!j.contains("op")) {
            ctx.fail("an operation name", nullptr);
        }
        FieldCodec<std::string>::read(j["op"], out.op, ctx);
        if (info->op(out.op) == nullptr) {
            ctx.fail("a bindable operation of " + out.component, j["op"]);
        }
    });
    // "args" may be left out. The list is then empty and still goes through accepts() below, so an
    // operation that needs arguments is refused either way.
    if (j.contains("args")) {
        ctx.at(".args", [&] {
            const auto& a = j["args"];
            if (!a.is_array()) {
                ctx.fail("a list of numbers and texts", a);
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (a[i].is_number()) {
                    // Numbers of any JSON kind are kept as double, so 3 becomes 3.0. Booleans,
                    // null and nested values are refused.
                    out.args.emplace_back(a[i].get<double>());
                } else if (a[i].is_string()) {
                    out.args.emplace_back(a[i].get<std::string>());
                } else {
                    ctx.at("[" + std::to_string(i) + "]",
                           [&] { ctx.fail("a number or a text", a[i]); });
                }
            }
        });
    }
    std::string why;
    if (!info->op(out.op)->accepts(out.args, why)) {
        ctx.at(".args", [&] {
            ctx.fail("arguments that " + out.component + "." + out.op + " " +
                         info->op(out.op)->signature + " accepts (" + why + ")",
                     j.contains("args") ? j["args"] : nlohmann::json::array());
        });
    }
    v = std::move(out);
}

// Writes the same four keys that read() accepts. "args" appears even when the list is empty, and a
// run-wide binding writes "run" in place of its empty target reference.
nlohmann::json FieldCodec<Binding>::write(const Binding& v) {
    nlohmann::json args = nlohmann::json::array();
    for (const auto& a : v.args) {
        if (const double* d = std::get_if<double>(&a)) {
            args.push_back(*d);
        } else {
            args.push_back(std::get<std::string>(a));
        }
    }
    return {
        {"target", v.runWide ? nlohmann::json("run") : FieldCodec<Ref<Entity>>::write(v.target)},
        {"component", v.component},
        {"op", v.op},
        {"args", std::move(args)}};
}

}  // namespace gf
