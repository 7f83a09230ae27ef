// The steps that built a template's prototype from its JSON, with every value as it was read,
// kept so that each copy of the template is built by the same steps in the same order (the same
// entity ids, names, placements, components and fields) without reading the JSON again. Entity
// and component references in field values are pointed at the copy's own entities (CopyMap).
// A template with a field that cannot be kept this way (FieldCopy<T>::kCopyable) is refused and
// built from its JSON for every copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/TypeRegistry.h"
#include "host/core/Types.h"

namespace gf {

class Host;
class Entity;
class Component;
class EntityTemplate;

class TemplateRecipe {
  public:
    // --- recording, in the order the build does it ---
    // A new entity: the root (parent nullptr) or a child of an entity recorded before.
    void entity(const Entity& e, const Entity* parent);
    void attributes(const Entity& e, const std::string& tag, int layer, bool active, Vec3 position,
                    Quat rotation, Vec3 scale);
    void component(const Component& c, const TypeInfo& type, std::optional<bool> enabled);
    // A copy of another template, built whole, as the root or a child.
    void nested(const Entity& root, const Entity* parent,
                std::shared_ptr<const EntityTemplate> tpl);
    // The values laid over a nested copy's root (those not given are left as they are).
    struct Overrides {
        std::optional<std::string> name;
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
    };
    void overrides(const Entity& e, Overrides values);
    void field(const Component& c, FieldApply apply);
    void refuse() { copyable_ = false; }
    bool copyable() const { return copyable_; }

    // --- copying ---
    // A fresh tree, built and registered but not hooked; nullptr and `error` only when a nested
    // template that is read from its JSON fails.
    std::unique_ptr<Entity> build(Host& host, std::string& error) const;

  private:
    enum class Kind { Entity, Attributes, Component, Nested, Overrides, Field };
    struct Step {
        Kind kind = Kind::Entity;
        int entity = -1;             // the entity made or changed (index in creation order)
        int parent = -1;             // Entity and Nested: -1 for the root
        int component = -1;          // Field: position in the entity's components
        std::uint32_t children = 0;  // Entity: how many children and components it gets
        std::uint32_t components = 0;
        std::string text;                // Entity: name; Attributes: tag
        const TypeInfo* type = nullptr;  // Component
        int layer = 0;
        bool active = true;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
        std::optional<bool> enabled;
        Overrides over;
        std::shared_ptr<const EntityTemplate> tpl;
        FieldApply apply;
    };
    class Map;
    int indexOf(const Entity* e) const;
    int add(const Entity& e);
    void count(int entity, bool child);  // one more child or component for an Entity step

    std::vector<Step> steps_;
    std::unordered_map<const Entity*, int> index_;  // the prototype's entities
    std::vector<int> entitySteps_;                  // per entity: its Entity step, -1 if nested
    bool copyable_ = true;
};

}  // namespace gf
