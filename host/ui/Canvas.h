// Canvas: the root of a group of UI widgets. A screen-space canvas covers the whole screen; a
// world-space canvas is a rectangle of `size` pixels centred on the screen point of its entity's
// world position plus `followOffset` (through the main camera), so it follows the entity, as a
// health meter follows its fighter. Widgets lay out inside it with RectTransforms.
//
// With a `referenceResolution` (the screen the layout was drawn for) the canvas scales its
// widgets' sizes, offsets and text by scaleFactor(): the largest factor that keeps that whole
// design on the screen. The canvas itself still covers the screen, so anchors place a widget on a
// screen of any shape and pixel density (a top bar stays at the top, a bottom row at the bottom).
// Without one, widgets are laid out in screen pixels as written.
#pragma once

#include "host/core/Component.h"
#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"
#include "host/ui/Rect.h"

namespace gf {

enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };

class Canvas : public Component {
  public:
    static void declare(TypeDecl<Canvas>& d);

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    Vec3 followOffset{0.0f};
    Vec2 size{100.0f, 20.0f};  // world space only, pixels
    int sortingOrder = 0;      // canvases draw in ascending order, ties in hierarchy order
    Vec2 referenceResolution{0.0f, 0.0f};  // pixels; zero: no scaling
    // World space only: world units per canvas pixel. Above zero the canvas is drawn at the size
    // its `size` would have standing in the scene, so it shrinks with distance like the entity it
    // follows; zero keeps `size` in screen pixels.
    float worldScale = 0.0f;

    // 1 without a reference resolution, else min(screen / referenceResolution); for a world-space
    // canvas with a worldScale, the screen pixels per canvas pixel at its depth.
    float scaleFactor() const;
    // The scale of the nearest canvas at or above `e` (1 outside any canvas).
    static float scaleOf(const Entity& e);

    // The canvas's rectangle on the screen now.
    Rect screenRect() const;
    // False for a world-space canvas behind the main camera, or with no main camera.
    bool visible() const;

  private:
    float depthScale() const;
};

template <>
struct FieldCodec<CanvasRenderMode> {
    static const char* kind() { return "render mode 0 (screen space) or 1 (world space)"; }
    static void read(const nlohmann::json& j, CanvasRenderMode& v, LoadContext& ctx);
    static nlohmann::json write(CanvasRenderMode v) { return static_cast<int>(v); }
};

}  // namespace gf
