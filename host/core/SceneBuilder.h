// SceneBuilder: what the host's frame asks of the service that reads scene files (scene/'s
// SceneLoader), so that core/ knows no file format: the entities of a scene file, built and
// registered but not yet hooked, and letting go of cached templates when the run ends. The host
// keeps the scene above its frame loop this way and never links scene/.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/Service.h"

namespace gf {

class Entity;

class SceneBuilder : public Service {
  public:
    using TypeSelf = SceneBuilder;
    using TypeBase = Service;

    // Reads a scene file; on success `roots` receives its root entities (built, not hooked).
    virtual bool buildScene(const std::string& file, std::vector<std::unique_ptr<Entity>>& roots,
                            std::string& error) = 0;
    // Drops the cached templates (and their prototypes) that nothing else holds.
    virtual void clearCache() = 0;
};

}  // namespace gf
