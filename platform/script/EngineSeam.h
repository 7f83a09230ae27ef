// The seam of a run without a window: pointer and axes go straight into the engine's input
// queue, and a frame is one Host::step. The headless back end and in-process tests use it.
#pragma once

#include "platform/script/ScriptSeam.h"

namespace gf {

class Host;

class EngineSeam : public ScriptSeam {
  public:
    explicit EngineSeam(Host& host) : host_(host) {}

    bool runFrame(float dt) override;
    void pointer(PointerPhase phase, Vec2 pixels, const nlohmann::json& command) override;
    void axis(const std::string& name, float value) override;

  private:
    Host& host_;
};

}  // namespace gf
