// A stored entity description (one JSON file under templates/). Loading checks it completely by
// building a prototype that is never hooked; that build is recorded (TemplateRecipe) and
// instantiate() builds each fresh copy by the record, or from the description when a field could
// not be kept. The prototype answers questions about the template (its model name, its tag).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace gf {

class Entity;
class TemplateRecipe;

class EntityTemplate {
  public:
    EntityTemplate(std::string path, nlohmann::json description);
    ~EntityTemplate();

    const std::string& path() const { return path_; }
    const nlohmann::json& description() const { return description_; }
    // The prototype: a built copy that is not in any scene and receives no hooks.
    Entity* prototype() const { return prototype_.get(); }
    // Whether copies are built by the record of the prototype's build (else from the JSON).
    bool copiesByRecord() const { return recipe_ != nullptr; }

  private:
    friend class SceneLoader;
    std::string path_;
    nlohmann::json description_;
    std::unique_ptr<Entity> prototype_;
    std::unique_ptr<TemplateRecipe> recipe_;  // how to copy the prototype; none: from the JSON
};

}  // namespace gf
