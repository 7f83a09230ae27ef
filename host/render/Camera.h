// Camera: a perspective camera on an entity, and the projections between the screen and the
// world. The camera looks along its entity's +z, +y up, +x to the right of the screen. Screen
// points are pixels with the origin at the top-left corner, y down; the screen size is the
// host's (the back end's window, or the headless driver's set size).
#pragma once

#include <glm/glm.hpp>

#include "host/core/Component.h"
#include "host/core/Ray.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Host;

class Camera : public Component {
  public:
    static void declare(TypeDecl<Camera>& d);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool isMain = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first active, enabled camera with isMain, in creation order; nullptr if none.
    static Camera* main(Host& host);

    // A ray from the near plane through that screen point, direction unit length.
    Ray screenPointToRay(Vec2 screenPx) const;
    // x, y in pixels; z the depth in world units in front of the camera (negative: behind).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The world point at depth z in front of the camera under screen point (x, y).
    Vec3 screenToWorldPoint(Vec3 screenPxAndDepth) const;

    // For renderers (OpenGL conventions): the view matrix maps the camera's +z onto -z, so
    // together with projectionMatrix it gives the same screen points as the functions above.
    // The scene is left-handed (+z forward, +x right): the view matrix flips z, so a renderer
    // sees front faces with the opposite winding of the one it would expect.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(Vec2 screenSize) const;

    Vec2 screenSize() const;

  private:
    // Half extents of the view at depth 1: tan(fov/2) * aspect, tan(fov/2).
    glm::dvec2 halfExtentsAtUnitDepth() const;
};

}  // namespace gf
