// A bound operation: what a button press (or another scene control) calls. In a scene file:
// {"target": 12, "component": "Robot_UiManager", "op": "Robotattack", "args": []}
// The loader checks that the target carries that component type and that the operation exists
// and accepts the arguments. "target": "run" names the run-wide entity that carries the
// component (see RunWide.h), looked up at each call: a scene reaches the services that another
// scene or the run file brought along.
#pragma once

#include <string>

#include "host/core/FieldCodec.h"
#include "host/core/FieldCopy.h"
#include "host/core/Ref.h"
#include "host/core/Types.h"

namespace gf {

class Entity;
class Host;

struct Binding {
    Ref<Entity> target;
    std::string component;
    std::string op;
    OpArgs args;
    bool runWide = false;  // "target": "run": the run-wide entity carrying `component`

    // Calls the operation if the target and its component are still there.
    void invoke(Host& host) const;
};

template <>
struct FieldCodec<Binding> {
    static const char* kind() { return "binding {target, component, op, args}"; }
    static void read(const nlohmann::json& j, Binding& v, LoadContext& ctx);
    static nlohmann::json write(const Binding& v);
};
template <>
struct FieldCopy<Binding> {
    static constexpr bool kCopyable = true;
    static void assign(Binding& dst, const Binding& kept, const CopyMap& map) {
        dst = kept;
        FieldCopy<Ref<Entity>>::assign(dst.target, kept.target, map);
    }
};

}  // namespace gf
