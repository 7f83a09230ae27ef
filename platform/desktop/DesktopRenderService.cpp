// Step 6 on the desktop: the 3D scene first, then the canvases on top of it.
#include "platform/desktop/DesktopRenderService.h"

#include "platform/desktop/CanvasRenderer.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FrameProfile.h"
#include "platform/desktop/SceneRenderer.h"

namespace gf {

void DesktopRenderService::onRender(Host& host) {
    if (scene_ == nullptr) {
        return;
    }
    double cpu = FrameProfile::threadCpuMs();
    double wall = FrameProfile::wallMs();
    Vec2 size = window_->drawableSize();
    scene_->draw(host, size);
    canvas_->draw(host, size);
    lastCpuMs_ = FrameProfile::threadCpuMs() - cpu;
    lastWallMs_ = FrameProfile::wallMs() - wall;
}

}  // namespace gf
