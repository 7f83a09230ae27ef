// The engine's own input queue and frame step, for scripts run without a window.
#include "platform/script/EngineSeam.h"

#include "host/core/Host.h"

namespace gf {

bool EngineSeam::runFrame(float dt) {
    host_.step(dt);
    return true;
}

void EngineSeam::pointer(PointerPhase phase, Vec2 pixels, const nlohmann::json& /*command*/) {
    host_.input().queuePointer(phase, pixels);
}

void EngineSeam::axis(const std::string& name, float value) {
    host_.input().setAxis(name, value);
}

}  // namespace gf
