// Animator: parameters and the state table that chooses the motion.
#include "host/render/Animator.h"

#include "host/core/MapCodec.h"
#include "host/core/ReadOnlyField.h"
#include "host/core/RecordReader.h"

namespace gf {

// Chooses a motion name from boolean parameters and an ordered state table. Nothing is cached:
// each call to currentMotion walks the table against the parameters as they stand, so a changed
// parameter shows at the next read, also through the read-only motion field.
void Animator::declare(TypeDecl<Animator>& d) {
    d.field("states", &Animator::states);
    d.field("parameters", &Animator::parameters);
    readOnlyField<std::string>(d, "motion", [](const Animator& a) { return a.currentMotion(); });
}

bool Animator::getBool(const std::string& name) const {
    auto it = parameters.find(name);
    // Uses the iterator from find, so asking for an unknown parameter reads false and adds no
    // entry.
    return it != parameters.end() && it->second;
}

const AnimatorState* Animator::currentState() const {
    // Table order is priority: if two states hold, the earlier one wins. The returned pointer
    // points into states and lasts only until that vector changes.
    for (const auto& s : states) {
        bool holds = true;
        for (const auto& [param, wanted] : s.conditions) {
            // A condition that wants false is also met by a parameter never set.
            holds = holds && getBool(param) == wanted;
        }
        if (holds) {
            return &s;
        }
    }
    return nullptr;
}

std::string Animator::currentMotion() const {
    // The enabled check is made here only; currentState answers for a disabled animator too.
    const AnimatorState* s = enabled() ? currentState() : nullptr;
    return s != nullptr ? s->motion : std::string();
}

void FieldCodec<AnimatorState>::read(const nlohmann::json& j, AnimatorState& v, LoadContext& ctx) {
    RecordReader r(j, ctx, "an animator state", {"name", "conditions", "motion"});
    AnimatorState s;
    r.require("name", s.name);
    r.get("conditions", s.conditions);
    r.require("motion", s.motion);
    v = std::move(s);
}

nlohmann::json FieldCodec<AnimatorState>::write(const AnimatorState& v) {
    return {{"name", v.name},
            {"conditions", FieldCodec<std::map<std::string, bool>>::write(v.conditions)},
            {"motion", v.motion}};
}

}  // namespace gf
