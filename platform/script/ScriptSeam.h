// Where a script meets a back end: how its input is injected and how a frame is run. The script
// driver reads and checks the lines and keeps the commands; a back end gives it a seam. Without
// one the driver uses the engine's own input queue and frame step (EngineSeam), as the headless
// back end and the in-process tests do; the window pushes SDL events and runs its frame loop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Types.h"
#include "host/input/Input.h"

namespace gf {

class Entity;
class ScriptDriver;

class ScriptSeam {
  public:
    virtual ~ScriptSeam() = default;

    // Runs one frame of `dt` seconds. False when the back end runs no more frames (the player
    // closed the window, its frame limit is reached): the script ends there as at its last line.
    virtual bool runFrame(float dt) = 0;
    // Sets the primary pointer for the next frame at `pixels` (origin top left). `command` is the
    // pointer line, for the back end's own fields (pointerFields). Throws CommandError when the
    // input cannot be injected.
    virtual void pointer(PointerPhase phase, Vec2 pixels, const nlohmann::json& command) = 0;
    // The fields a pointer line may carry besides phase, x, y and entity.
    virtual std::vector<std::string> pointerFields() const { return {}; }
    // Sets a named input axis for the next frame; throws CommandError when the back end takes
    // its axes from elsewhere.
    virtual void axis(const std::string& name, float value) = 0;
    // Where a pointer aimed at `entity` lands, in screen pixels; nothing when it cannot be aimed
    // at. By default the driver's screen projection of the entity's world position.
    virtual std::optional<Vec2> aim(ScriptDriver& driver, Entity& entity);
};

}  // namespace gf
