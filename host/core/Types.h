// Plain value types shared by the engine and the game: vectors, rotations and colours are GLM's.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <variant>
#include <vector>

namespace gf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;   // glm stores w, x, y, z; files and dumps use x, y, z, w
using Color = glm::vec4;  // r, g, b, a

// An argument of a bindable operation: a number or a text (scene bindings, the driver's `call`).
using OpArg = std::variant<double, std::string>;
using OpArgs = std::vector<OpArg>;

}  // namespace gf
