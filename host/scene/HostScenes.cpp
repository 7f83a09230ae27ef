// The host's part that knows scene files: its scene loader (a service that installBuiltinServices
// adds) and instantiating templates. These are Host members defined here, in scene/, so that
// core/ never includes scene/: its frame reaches the loader only as a SceneBuilder.
#include <string>

#include "host/core/Host.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"

namespace gf {

SceneLoader& Host::loader() {
    return requiredService<SceneLoader>("scene loader");
}

Ref<Entity> Host::instantiate(const EntityTemplate& tpl, Vec3 position, Quat rotation) {
    std::string error;
    std::unique_ptr<Entity> e = loader().buildFromTemplate(tpl, error);
    if (!e) {
        log_.error("scene: cannot instantiate " + tpl.path() + ": " + error);
        return {};
    }
    e->setLocalPosition(position);
    e->setLocalRotation(rotation);
    return Ref<Entity>(&adopt(std::move(e)));
}

}  // namespace gf
