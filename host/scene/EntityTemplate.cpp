// A stored entity description with its never-hooked prototype (built by the SceneLoader).
#include "host/scene/EntityTemplate.h"

#include "host/core/Entity.h"
#include "host/scene/TemplateRecipe.h"

namespace gf {

EntityTemplate::EntityTemplate(std::string path, nlohmann::json description)
    : path_(std::move(path)), description_(std::move(description)) {}

EntityTemplate::~EntityTemplate() = default;

}  // namespace gf
