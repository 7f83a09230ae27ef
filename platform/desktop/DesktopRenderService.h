// The render and GUI pass of the desktop back end (frame step 6): draws the scene and the UI
// widgets of the canvases, and times itself so that the engine step can be measured without it.
#pragma once

#include "host/core/Service.h"
#include "host/core/Types.h"

namespace gf {

class SceneRenderer;
class CanvasRenderer;
class DesktopWindow;

class DesktopRenderService : public Service {
  public:
    DesktopRenderService(SceneRenderer& scene, CanvasRenderer& canvas, DesktopWindow& window)
        : scene_(&scene), canvas_(&canvas), window_(&window) {}

    void onRender(Host& host) override;
    // The back end is going away; later frames (if any) draw nothing.
    void detach() {
        scene_ = nullptr;
        canvas_ = nullptr;
        window_ = nullptr;
    }

    // CPU time (main thread) and wall time of the last onRender, milliseconds.
    double lastCpuMs() const { return lastCpuMs_; }
    double lastWallMs() const { return lastWallMs_; }
    void resetTimes() { lastCpuMs_ = lastWallMs_ = 0.0; }

  private:
    SceneRenderer* scene_;
    CanvasRenderer* canvas_;
    DesktopWindow* window_;
    double lastCpuMs_ = 0.0;
    double lastWallMs_ = 0.0;
};

}  // namespace gf
