// host/scene/: what comes from files: scenes by index, entity templates, asset files (materials,
// sound clips) and their cache, run-wide entities and the bindings of buttons and sliders.
// Stands on core/ only.
//
// Builds entities from scene and template files. A file that does not parse, names an unknown
// type, field or id, has a cyclic or duplicate id, or gives a wrong value is refused with one
// message (file, JSON path, what was expected) and nothing of it remains. Building registers the
// entities but runs no hooks: the Host adds them to the scene and runs the creation hooks.
//
// Scene file:  {"entities": [ENTITY, ...]}          Template file: ENTITY
// ENTITY:      {"id": 1, "name": "Board", "tag": "grid", "layer": 6, "active": true,
//               "position": [x, y, z], "rotation": [x, y, z, w] or degrees [x, y, z],
//               "scale": [x, y, z], "children": [ENTITY, ...],
//               "components": [{"type": "Robot_grid", FIELD: VALUE, ...}, ...]}
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/FieldCodec.h"
#include "host/core/SceneBuilder.h"

namespace gf {

class Host;
class Entity;
class EntityTemplate;
class TemplateRecipe;

// The host's scene service: added by installBuiltinServices, reached as host.loader().
class SceneLoader : public SceneBuilder {
  public:
    explicit SceneLoader(Host& host) : host_(host) {}

    // Reads a scene file; on success `roots` receives its root entities (built, not hooked).
    bool buildScene(const std::string& file, std::vector<std::unique_ptr<Entity>>& roots,
                    std::string& error) override;
    bool buildSceneJson(const nlohmann::json& scene, const std::string& fileForMessages,
                        std::vector<std::unique_ptr<Entity>>& roots, std::string& error);
    // Builds one fresh entity tree from a template (not hooked): by the steps recorded when its
    // prototype was built, or from its description when they could not be kept.
    std::unique_ptr<Entity> buildFromTemplate(const EntityTemplate& tpl, std::string& error);
    // Loads a template by its path below the assets folder, cached for the run.
    std::shared_ptr<const EntityTemplate> loadTemplate(const std::string& path, std::string& error);
    // Drops the cached templates (and their prototypes) that nothing else holds.
    void clearCache() override { templates_.clear(); }

  private:
    std::unique_ptr<Entity> buildFromJson(const EntityTemplate& tpl, TemplateRecipe* recipe,
                                          std::string& error);

    Host& host_;
    std::map<std::string, std::shared_ptr<EntityTemplate>> templates_;
    std::map<std::string, bool> loading_;  // templates being loaded: cycles through fields
};

}  // namespace gf
