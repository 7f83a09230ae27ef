// The default aim of a pointer line: the screen projection of the entity's world position.
#include "platform/script/ScriptSeam.h"

#include "host/core/Entity.h"
#include "platform/script/ScriptDriver.h"

namespace gf {

std::optional<Vec2> ScriptSeam::aim(ScriptDriver& driver, Entity& entity) {
    return driver.projectToScreen(entity.position());
}

}  // namespace gf
