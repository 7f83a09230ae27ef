// Camera projections: world <-> camera space (+z forward) <-> screen pixels (top-left, y down).
#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "host/core/Entity.h"
#include "host/core/Host.h"

namespace gf {

// Converts between world points and screen pixels, and builds the matching matrices for renderers.
// The point and ray functions share one path: pixels to or from a -1..1 range, scaled by the
// view's half extents at depth 1, then turned and moved by the entity's placement. Sizes, angles
// and clip distances are limited where they are used, so the fields keep the values they were
// given.
void Camera::declare(TypeDecl<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView);
    d.field("nearClip", &Camera::nearClip);
    d.field("farClip", &Camera::farClip);
    d.field("isMain", &Camera::isMain);
    d.field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main(Host& host) {
    for (Camera* c : host.componentsOfType<Camera>()) {
        if (c->isMain && c->attached() && c->isActiveAndEnabled()) {
            return c;
        }
    }
    return nullptr;
}

Vec2 Camera::screenSize() const {
    Vec2 s = host().screenSize();
    // At least one pixel each way, because the projections divide by both sizes.
    return Vec2(std::max(s.x, 1.0f), std::max(s.y, 1.0f));
}

// The projections work in double precision: a pixel is a tiny angle, and the camera usually
// stands many units from the origin.
glm::dvec2 Camera::halfExtentsAtUnitDepth() const {
    // At 0 degrees the half extents would be 0 and worldToScreenPoint would divide by them; at 180
    // the tangent has no finite value.
    double fov = std::clamp(static_cast<double>(fieldOfView), 0.01, 179.0);
    double t = std::tan(glm::radians(fov) * 0.5);
    Vec2 s = screenSize();
    // The field of view is vertical, so only x takes the aspect. 60 degrees at 1920x1080 gives
    // about 1.026 and 0.577.
    return glm::dvec2(t * s.x / s.y, t);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    glm::dquat rot = glm::dquat(entity().rotation());
    glm::dvec3 local = glm::inverse(rot) * (glm::dvec3(world) - glm::dvec3(entity().position()));
    double depth = local.z;
    // A point in the camera's own plane has no screen position; keep the numbers finite.
    double safe = std::abs(depth) < 1e-9 ? (depth < 0.0 ? -1e-9 : 1e-9) : depth;
    glm::dvec2 half = halfExtentsAtUnitDepth();
    glm::dvec2 ndc(local.x / (safe * half.x), local.y / (safe * half.y));
    glm::dvec2 s(screenSize());
    // An ndc.x of 0.5 on a 1920 wide screen is pixel 1440; y is turned over because pixels count
    // downwards. The true depth is returned, not the adjusted one, and callers need its sign: a
    // point behind the camera still gets an x and y, mirrored by the negative divisor.
    return Vec3(glm::dvec3((ndc.x + 1.0) * 0.5 * s.x, (1.0 - ndc.y) * 0.5 * s.y, depth));
}

Vec3 Camera::screenToWorldPoint(Vec3 p) const {
    glm::dvec2 s(screenSize());
    glm::dvec2 ndc(p.x / s.x * 2.0 - 1.0, 1.0 - p.y / s.y * 2.0);
    glm::dvec2 half = halfExtentsAtUnitDepth();
    double depth = p.z;
    // The offset grows with depth, so depth 0 gives the camera's position for every pixel.
    glm::dvec3 local(ndc.x * half.x * depth, ndc.y * half.y * depth, depth);
    return Vec3(glm::dvec3(entity().position()) + glm::dquat(entity().rotation()) * local);
}

Ray Camera::screenPointToRay(Vec2 screenPx) const {
    glm::dvec2 s(screenSize());
    glm::dvec2 ndc(screenPx.x / s.x * 2.0 - 1.0, 1.0 - screenPx.y / s.y * 2.0);
    glm::dvec2 half = halfExtentsAtUnitDepth();
    glm::dvec3 dir =
        glm::dquat(entity().rotation()) * glm::dvec3(ndc.x * half.x, ndc.y * half.y, 1.0);
    double near = std::max(static_cast<double>(nearClip), 1e-4);
    // dir still has a depth of 1 here, so dir * near ends on the near plane for every pixel.
    // Normalizing it first would put the origins on a sphere instead.
    glm::dvec3 origin = glm::dvec3(entity().position()) + dir * near;
    return Ray{Vec3(origin), Vec3(glm::normalize(dir))};
}

glm::mat4 Camera::viewMatrix() const {
    glm::mat4 world =
        glm::translate(glm::mat4(1.0f), entity().position()) * glm::toMat4(entity().rotation());
    glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(Vec2 screenSize) const {
    float aspect = std::max(screenSize.x, 1.0f) / std::max(screenSize.y, 1.0f);
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    float near = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, since the projection divides by their difference.
    float far = std::max(farClip, near * 1.001f);
    return glm::perspective(glm::radians(fov), aspect, near, far);
}

}  // namespace gf
