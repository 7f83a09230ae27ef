// Canvas rectangles: the screen, or a rectangle that follows an entity through the main camera.
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/render/Camera.h"

namespace gf {

// Works out where a canvas lies on the screen and how much its contents are scaled, afresh from
// the host's screen size and main camera on each call. A screen-space canvas answers screenRect()
// and visible() without a camera. A world-space one is projected at its entity's position plus
// followOffset, and its size goes through scaleFactor(), which hands over to depthScale() when
// worldScale is above zero.
void Canvas::declare(TypeDecl<Canvas>& d) {
    d.field("renderMode", &Canvas::renderMode);
    d.field("followOffset", &Canvas::followOffset);
    d.field("size", &Canvas::size);
    d.field("sortingOrder", &Canvas::sortingOrder);
    d.field("referenceResolution", &Canvas::referenceResolution);
    d.field("worldScale", &Canvas::worldScale);
}

float Canvas::scaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace && worldScale > 0.0f) {
        return depthScale();
    }
    // Written as negated tests so that NaN is turned away along with zero and negative values
    // before the divisions below.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) {
        return 1.0f;
    }
    Vec2 screen = host().screenSize();
    // The smaller ratio wins: a 1080 by 1920 design on a 720 by 1600 screen gives min(0.667,
    // 0.833) = 0.667, so its full width still fits.
    float k = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

float Canvas::depthScale() const {
    const Camera* cam = Camera::main(host());
    if (cam == nullptr || !std::isfinite(worldScale)) {
        return 1.0f;
    }
    const float depth = cam->worldToScreenPoint(entity().position() + followOffset).z;
    // Keeps the half angle strictly between 0 and 90 degrees, where the tangent is positive and
    // finite.
    const float fov = std::clamp(cam->fieldOfView, 0.01f, 179.0f);
    // The distance in pixels at which the view angle spans the screen height: 1280 pixels at 90
    // degrees give 640, so a worldScale of 0.01 at depth 10 yields 0.64 screen pixels per canvas
    // pixel.
    const float focal = host().screenSize().y / (2.0f * std::tan(glm::radians(fov) * 0.5f));
    // Behind the camera or on its plane the canvas is not drawn; any finite factor will do.
    const float k = depth > 1e-3f ? worldScale * focal / depth : 1.0f;
    return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

float Canvas::scaleOf(const Entity& e) {
    for (const Entity* p = &e; p != nullptr; p = p->parent()) {
        if (const auto* canvas = p->getComponent<Canvas>()) {
            return canvas->scaleFactor();
        }
    }
    return 1.0f;
}

Rect Canvas::screenRect() const {
    Vec2 screen = host().screenSize();
    if (renderMode == CanvasRenderMode::ScreenSpace) {
        return Rect{0.0f, 0.0f, screen.x, screen.y};
    }
    Camera* cam = Camera::main(host());
    // Stays the centre when there is no main camera, though visible() is false then.
    Vec2 centre = screen * 0.5f;
    if (cam != nullptr) {
        Vec3 p = cam->worldToScreenPoint(entity().position() + followOffset);
        centre = Vec2(p.x, p.y);
    }
    Vec2 scaled = size * scaleFactor();
    return Rect{centre.x - scaled.x * 0.5f, centre.y - scaled.y * 0.5f, scaled.x, scaled.y};
}

bool Canvas::visible() const {
    if (renderMode == CanvasRenderMode::ScreenSpace) {
        return true;
    }
    Camera* cam = Camera::main(host());
    return cam != nullptr && cam->worldToScreenPoint(entity().position() + followOffset).z > 0.0f;
}

void FieldCodec<CanvasRenderMode>::read(const nlohmann::json& j, CanvasRenderMode& v,
                                        LoadContext& ctx) {
    int n = 0;
    FieldCodec<int>::read(j, n, ctx);
    if (n < 0 || n > 1) {
        ctx.fail(kind(), j);
    }
    v = static_cast<CanvasRenderMode>(n);
}

}  // namespace gf
