// Animator: boolean parameters and a small state table from data that picks the motion that
// plays. The first state whose conditions all hold is the current one (a parameter never set
// reads false); a state without conditions always holds, so it serves as the default last.
//     "states": [{"name": "Attack", "conditions": {"isAttacking": true}, "motion": "Shoot"},
//                {"name": "Walk", "conditions": {"isWalking": true}, "motion": "Run"},
//                {"name": "Idle", "conditions": {}, "motion": "Idle"}]
// Switched on and off with Component::setEnabled; a disabled animator keeps its parameters and
// its motion stands still (currentMotion() is empty).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"

namespace gf {

struct AnimatorState {
    std::string name;
    std::map<std::string, bool> conditions;
    std::string motion;
};

template <>
struct FieldCodec<AnimatorState> {
    static const char* kind() { return "state {name, conditions, motion}"; }
    static void read(const nlohmann::json& j, AnimatorState& v, LoadContext& ctx);
    static nlohmann::json write(const AnimatorState& v);
};

class Animator : public Component {
  public:
    static void declare(TypeDecl<Animator>& d);

    std::vector<AnimatorState> states;
    std::map<std::string, bool> parameters;

    void setBool(const std::string& name, bool value) { parameters[name] = value; }
    bool getBool(const std::string& name) const;

    // The current state's motion; empty if no state holds or the animator is disabled.
    std::string currentMotion() const;
    const AnimatorState* currentState() const;
};

}  // namespace gf
