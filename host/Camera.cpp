// Camera projections: world <-> camera space (+z forward) <-> screen pixels (top-left, y down).
#include "host/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "host/Entity.h"
#include "host/Host.h"

namespace gf {

// Each string is the name a field is registered under, kept apart from the member's own name.
void Camera::declare(TypeDecl<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView);
    d.field("nearClip", &Camera::nearClip);
    d.field("farClip", &Camera::farClip);
    d.field("isMain", &Camera::isMain);
    d.field("backgroundColor", &Camera::backgroundColor);
}

// The first match in the host's order wins when several cameras set isMain; with none the result
// is null, so callers must check.
Camera* Camera::main(Host& host) {
    for (Camera* c : host.componentsOfType<Camera>()) {
        if (c->isMain && c->attached() && c->isActiveAndEnabled()) {
            return c;
        }
    }
    return nullptr;
}

// Flooring both sides at one pixel keeps the divisions by width and height below finite.
Vec2 Camera::screenSize() const {
    Vec2 s = host().screenSize();
    return Vec2(std::max(s.x, 1.0f), std::max(s.y, 1.0f));
}

// fieldOfView is the vertical angle in degrees. At 90 degrees on a 1600x800 screen t is 1, so the
// result is (2, 1).
Vec2 Camera::halfExtentsAtUnitDepth() const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float t = std::tan(glm::radians(fov) * 0.5f);
    Vec2 s = screenSize();
    return Vec2(t * s.x / s.y, t);
}

// With those extents, a camera-space point (2, 0.5, 2) gives ndc (0.5, 0.25) and returns (1200,
// 300, 2). The returned depth is the unadjusted one, negative behind the camera.
Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Quat rot = entity().rotation();
    Vec3 local = glm::inverse(rot) * (world - entity().position());
    float depth = local.z;
    // A point in the camera's own plane has no screen position; keep the numbers finite.
    float safe = std::abs(depth) < 1e-6f ? (depth < 0.0f ? -1e-6f : 1e-6f) : depth;
    Vec2 half = halfExtentsAtUnitDepth();
    Vec2 ndc(local.x / (safe * half.x), local.y / (safe * half.y));
    Vec2 s = screenSize();
    return Vec3((ndc.x + 1.0f) * 0.5f * s.x, (1.0f - ndc.y) * 0.5f * s.y, depth);
}

// Inverse of worldToScreenPoint: p.z is depth along the forward axis, not distance from the
// camera.
Vec3 Camera::screenToWorldPoint(Vec3 p) const {
    Vec2 s = screenSize();
    Vec2 ndc(p.x / s.x * 2.0f - 1.0f, 1.0f - p.y / s.y * 2.0f);
    Vec2 half = halfExtentsAtUnitDepth();
    Vec3 local(ndc.x * half.x * p.z, ndc.y * half.y * p.z, p.z);
    return entity().position() + entity().rotation() * local;
}

Ray Camera::screenPointToRay(Vec2 screenPx) const {
    // At depth zero the point would be the camera position itself, leaving no direction to
    // normalize.
    float near = std::max(nearClip, 1e-4f);
    Vec3 onNear = screenToWorldPoint(Vec3(screenPx, near));
    Vec3 dir = onNear - entity().position();
    return Ray{onNear, glm::normalize(dir)};
}

glm::mat4 Camera::viewMatrix() const {
    glm::mat4 world =
        glm::translate(glm::mat4(1.0f), entity().position()) * glm::toMat4(entity().rotation());
    // The flip comes after the inverse because glm::perspective by default looks down -z, while
    // camera space here has +z forward.
    glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(Vec2 screenSize) const {
    float aspect = std::max(screenSize.x, 1.0f) / std::max(screenSize.y, 1.0f);
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float near = std::max(nearClip, 1e-4f);
    // Far must stay beyond near, or the projection divides by zero.
    float far = std::max(farClip, near * 1.001f);
    return glm::perspective(glm::radians(fov), aspect, near, far);
}

}  // namespace gf
